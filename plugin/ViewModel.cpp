/*
 * Forwards to the processor's static mapping from a parameter snapshot to chord settings.
 */
#include "ViewModel.h"

#include "PluginProcessor.h"

ChordSettings getChordSettings (const ParameterSnapshot& parameters)
{
    return MarivelAudioProcessor::getChordSettings (parameters);
}
