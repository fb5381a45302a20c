/*
 * Declares the function that builds the plugin's parameter layout.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
