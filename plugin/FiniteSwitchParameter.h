#pragma once

#include "FiniteRange.h"

#include <juce_audio_processors/juce_audio_processors.h>

// An on/off parameter whose range gives its default for a not-a-number. The framework keeps a host's
// not-a-number as the switch's value and converts it through the range for the parameter state (which
// the audio thread reads and the saved state holds) and for the attached button; this range answers
// with the default there, and maps every number exactly as the framework's own on/off range does.
class FiniteSwitchParameter final : public juce::AudioParameterBool
{
public:
    FiniteSwitchParameter (const juce::ParameterID& parameterId, const juce::String& parameterName, bool isOnByDefault)
        : juce::AudioParameterBool (parameterId, parameterName, isOnByDefault),
          finite (finiteRange (0.0f, 1.0f, 1.0f, 1.0f, isOnByDefault ? 1.0f : 0.0f))
    {
    }

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return finite; }

private:
    const juce::NormalisableRange<float> finite;
};
