#pragma once

// The scheduler's own tests and benchmarks look into its tables and take its slot-level steps through
// this; the plug-in reaches the scheduler only through its public methods.

#include "NoteScheduler.h"

namespace marivel
{

struct NoteSchedulerProbe
{
    explicit NoteSchedulerProbe (NoteScheduler& s)
        : scheduler (s),
          slots (s.slots),
          keyToSlot (s.keyToSlot),
          soundingCount (s.soundingCount),
          events (s.events),
          eventCount (s.eventCount),
          nextSequence (s.nextSequence),
          blockStart (s.blockStart),
          blockLength (s.blockLength),
          output (s.output),
          player (s.player)
    {
    }

    bool pushEvent (ScheduledEvent e) { return scheduler.pushEvent (e); }
    int allocateSlot (int64_t t) { return scheduler.allocateSlot (t); }
    void releaseSlot (int index, int64_t t) { scheduler.releaseSlot (index, t); }
    void clearSlot (int index) { scheduler.clearSlot (index); }
    void sendNoteOn (int slot, int noteIndex, int64_t t) { scheduler.sendNoteOn (slot, noteIndex, t); }
    void sendNoteOff (int slot, int noteIndex, int64_t t) { scheduler.sendNoteOff (slot, noteIndex, t); }
    void queueChord (int64_t t, int channel, int note, const PlayedChord& played, const PlayTiming& timing)
    {
        scheduler.queueChord (t, channel, note, played, timing);
    }

    // An event for one note of a slot, of the slot's current generation.
    ScheduledEvent eventFor (int slot, int noteIndex, int64_t time, bool isOn) const
    {
        ScheduledEvent e;
        e.time = time;
        e.slot = static_cast<uint16_t> (slot);
        e.generation = slots[slot].generation;
        e.noteIndex = static_cast<uint8_t> (noteIndex);
        e.isOn = isOn ? 1 : 0;
        return e;
    }

    NoteScheduler& scheduler;
    ChordSlot (&slots)[NoteScheduler::numSlots];
    int16_t (&keyToSlot)[NoteScheduler::numChannels][NoteScheduler::numNotes];
    uint16_t (&soundingCount)[NoteScheduler::numChannels][NoteScheduler::numNotes];
    ScheduledEvent (&events)[NoteScheduler::maxEvents];
    int32_t& eventCount;
    uint32_t& nextSequence;
    int64_t& blockStart;
    int32_t& blockLength;
    MidiSink*& output;
    ChordPlayer& player;
};

} // namespace marivel
