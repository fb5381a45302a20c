#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Turning a value written in a parameter's own units into the hosted parameter's normalised value,
// through the plug-in's own text conversions.

// Discrete (choice, bool) parameters: a step's text (case-insensitive), else a whole number taken as
// the step index. Continuous ones: the plug-in's text-to-value function, accepted when the text is
// a number or means something to the plug-in (note names). Fails with a message otherwise.
juce::Result normalisedFromText (const juce::AudioProcessorParameter& parameter, const juce::String& text,
                                 float& normalised);

// The normalised value of step k of a discrete parameter with numSteps steps.
float normalisedForStep (int step, int numSteps);

// True when the text starts like a decimal number: digits after an optional sign or point.
bool startsWithNumber (const juce::String& text);
