#pragma once

// Every parameter's value at one moment, in the parameter's own units, already checked: finite and
// within its range. The audio thread takes one per block and plays the whole block with it.

#include "NoteValues.h"
#include "ParameterIds.h"

namespace marivel
{

struct ParameterSnapshot
{
    float values[numParameters] {};

    float get (ParamIndex index) const { return values[indexOf (index)]; }
    int rounded (ParamIndex index) const { return roundHalfAway (values[indexOf (index)]); }
    bool isOn (ParamIndex index) const { return values[indexOf (index)] > 0.5f; }
};

} // namespace marivel
