#pragma once

#include "HostSession.h"

#include <atomic>

// Plays a MIDI sequence through a session over and over on its own thread, one block at a time, each
// block started when its time comes on the wall clock: what a DAW's audio thread does while a clip loops.
// The session must be prepared before start(), and nothing else may drive it until stop().
class RealTimeStream : private juce::Thread
{
public:
    // input: timestamps in samples at the session's rate; loopSamples: the length of one pass
    // (at least one block).
    RealTimeStream (HostSession& session, const juce::MidiMessageSequence& input, juce::int64 loopSamples,
                    int blockSize);
    ~RealTimeStream() override;

    void start();
    void stop();

    // Blocks played so far, and blocks that started later than a block's length behind their time.
    int getBlocksPlayed() const noexcept { return blocksPlayed.load(); }
    int getLateBlocks() const noexcept { return lateBlocks.load(); }

private:
    void run() override;
    void fillBlock (juce::int64 start, juce::MidiBuffer& midi);

    HostSession& session;
    juce::MidiMessageSequence events;
    juce::int64 loopLength;
    int blockSize;
    int nextEvent = 0;
    std::atomic<int> blocksPlayed { 0 }, lateBlocks { 0 };
};
