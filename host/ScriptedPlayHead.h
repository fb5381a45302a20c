#pragma once

#include "HostTypes.h"

// A play head whose transport the host sets block by block. The musical position advances only
// while the transport plays, as a DAW's would.
class ScriptedPlayHead : public juce::AudioPlayHead
{
public:
    void setTransport (const TransportState& newState) { state = newState; }
    const TransportState& getTransport() const { return state; }
    void setSampleRate (double newRate) { rate = newRate > 0.0 ? newRate : 48000.0; }

    // Called after each block with its length.
    void advance (int numSamples);

    juce::Optional<PositionInfo> getPosition() const override;

private:
    TransportState state;
    double rate = 48000.0;
    juce::int64 playedSamples = 0; // samples played so far: the timeline position
    double ppqPosition = 0.0;
};
