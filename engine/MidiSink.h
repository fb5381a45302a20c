#pragma once

// Where the scheduler writes its MIDI. The processor adapts its own output buffer to it,
// so the scheduler stays free of any framework type and can be tested with a recorder.

#include <cstdint>

class MidiSink
{
public:
    virtual ~MidiSink() = default;

    // One complete MIDI message of `size` bytes at `sampleOffset` within the current block.
    // Called on the audio thread: an implementation must not allocate, lock or block.
    virtual void addEvent (const uint8_t* data, int size, int sampleOffset) = 0;
};
