#pragma once

// The most MIDI events one block sends, and where a message that must go waits when the block is full.
//
// A VST3 host receives at most 2,048 events of a block: the framework's wrapper copies no more into
// the host's event list and drops the rest without a word, note-offs included. So every format keeps
// to that. A message that may be left out (a note-on, pass-through, pressure) is asked about first
// (hasRoomFor); the scheduler asks with room for a note-off of every note sounding, so the note-offs
// fit. A message that must go (a note-off, a stop's controllers) and finds the block full anyway is
// carried: it goes out at sample 0 of the next block, before anything else, in the order it came.
//
// Plain C++; the carried messages live in a fixed table, so nothing here allocates.

#include "MidiSink.h"

#include <cstdint>

namespace marivel
{

class OutputBudget : public MidiSink
{
public:
    // What JUCE's VST3 wrapper passes on of one block (MidiEventList::toEventList).
    static constexpr int hostEventsPerBlock = 2048;
    // The most messages ever owed at once: a note-off for every channel and note, and a stop's two
    // controllers.
    static constexpr int carryCapacity = 16 * 128 + 2;

    explicit OutputBudget (int eventsPerBlock = hostEventsPerBlock);

    // Starts a block that writes to target (nullptr: nothing is written and nothing is carried out).
    // The messages the last block carried go first, at sample 0, as many as the budget allows.
    void beginBlock (MidiSink* target);

    // Sent when the block has room left; otherwise carried to the next block when it is a message of
    // at most 3 bytes (every message that must go is), else left out.
    void addEvent (const uint8_t* data, int size, int sampleOffset) override;

    // Whether `messages` more messages fit in this block's budget, after what still waits to be
    // carried out, and in the target's own bounds.
    bool hasRoomFor (int messages, int bytes) const override;

    int sentThisBlock() const { return used; }
    int waiting() const { return carryCount; }

private:
    struct Carried
    {
        uint8_t bytes[3];
        uint8_t size;
    };

    int limit;
    MidiSink* target = nullptr;
    int used = 0;
    int carryCount = 0;
    Carried carry[carryCapacity] {};
};

} // namespace marivel
