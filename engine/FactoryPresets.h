#pragma once

// The six built-in presets, two per category, in the order the preset bar shows them.

#include <cstdint>
#include <vector>

namespace marivel
{

// A parameter id and a value in the parameter's own units (choice index, note, ms, factor).
struct PresetParamValue
{
    const char* id;
    float value;
};

struct FactoryPreset
{
    const char* name;
    const char* category;
    int32_t bpm; // shown in the preset menu only; nothing sets the tempo from it
    const char* description;
    std::vector<PresetParamValue> values; // applied in this order after a reset
    const char* pads;                     // pads text
    const char* learned;                  // learned text, nullptr when absent
    const char* bassLine;
};

// Built once on first use and kept for the life of the module; safe to call from any thread.
const std::vector<FactoryPreset>& getFactoryPresets();

} // namespace marivel
