#pragma once

// Where the scheduler writes its MIDI. The processor adapts its own output buffer to it,
// so the scheduler stays free of any framework type and can be tested with a recorder.

#include <cstdint>

namespace marivel
{

class MidiSink
{
public:
    virtual ~MidiSink() = default;

    // One complete MIDI message of `size` bytes at `sampleOffset` within the current block.
    // Called on the audio thread: an implementation must not allocate, lock or block.
    virtual void addEvent (const uint8_t* data, int size, int sampleOffset) = 0;

    // Whether `messages` more messages of `bytes` bytes in all still fit in the current block. Callers
    // ask before sending what may be left out (note-ons, pass-through, pressure), counting in the
    // note-offs they owe; a note-off is never asked about. A sink without a limit always has room.
    virtual bool hasRoomFor (int messages, int bytes) const
    {
        (void) messages;
        (void) bytes;
        return true;
    }

    // Set by a sink whose hasRoomFor can answer no, so that callers ask only such a sink.
    bool limitsRoom = false;
};

} // namespace marivel
