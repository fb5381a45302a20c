/*
 * Reports a transport set by the host to a plug-in, with sample and quarter-note positions that
 * advance accumulates.
 */
#include "ScriptedPlayHead.h"

#include <cmath>

void ScriptedPlayHead::advance (int numSamples)
{
    if (! state.playing)
        return;

    playedSamples += numSamples;
    // At 120 BPM and 48000 Hz, a 512-sample block adds 512 / 48000 * 2 ≈ 0.0213 quarter notes.
    ppqPosition += (double) numSamples / rate * state.bpm / 60.0;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> ScriptedPlayHead::getPosition() const
{
    PositionInfo info;
    info.setBpm (state.bpm);
    info.setTimeSignature (TimeSignature { state.timeSigNumerator, state.timeSigDenominator });
    info.setIsPlaying (state.playing);
    info.setIsRecording (false);
    info.setIsLooping (false);
    info.setTimeInSamples (playedSamples);
    info.setTimeInSeconds ((double) playedSamples / rate);
    info.setPpqPosition (ppqPosition);

    // Bar length in quarter notes: 6/8 gives 6 * 4 / 8 = 3, so at ppq 7.5 the last bar started at
    // 6.
    const auto beatsPerBar = (double) state.timeSigNumerator * 4.0 / (double) juce::jmax (1, state.timeSigDenominator);
    info.setPpqPositionOfLastBarStart (std::floor (ppqPosition / beatsPerBar) * beatsPerBar);
    return info;
}
