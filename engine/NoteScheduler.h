#pragma once

// Turns chords into timed MIDI notes. Every sounding key owns one chord slot; its notes are
// queued as note-on (and, for fixed lengths, note-off) events in a min-heap and leave
// sample-accurately as the blocks advance. Output notes are counted per output channel and
// note, so a note shared by two chords sounds until the last of them lets it go.
//
// Audio thread only. Fixed-size tables: nothing here allocates, locks or throws, and every
// index that comes from outside is clamped or checked before it touches a table. The tables are
// the scheduler's own: callers reach them only through its methods.
//
// Times are positions on the processor's sample clock; an offset k of the current block is
// the time blockStart + k.
//
// Output room: every note that sounds owes one note-off, so a sink with a limit is asked about each
// note-on, re-strike or pressure message with room counted in for those note-offs, the new note's
// own included (hasRoomFor). What finds no room is left out: the note ends unheard and uncounted,
// and every note-off still fits. One allNotesOff sends at most 16 x 128 note-offs (one per output
// channel and note, since each count reaches 0 once) plus 2 controllers: maxAllNotesOffEvents.

#include "ChordPlayer.h"
#include "HarmonyTypes.h"
#include "MidiSink.h"

#include <cstdint>

namespace marivel
{

struct SlotNote
{
    static constexpr uint8_t idle = 0;
    static constexpr uint8_t scheduled = 1; // its note-on is queued
    static constexpr uint8_t sounding = 2;
    static constexpr uint8_t ended = 3; // released, run out or cancelled

    int64_t onTime = 0;
    uint8_t note = 0;
    uint8_t velocity = 0;
    uint8_t state = idle;
};

struct ChordSlot
{
    bool active = false;
    bool keyHeld = false;       // the key that started the chord is down and linked here
    bool latched = false;       // key went up under latch; the chord sounds on
    bool fixedDuration = false; // every note has its own queued note-off
    bool thru = false;          // one note passed through unchanged (learning, bypass)
    uint32_t generation = 0;    // raised at each clear, so older queued events go stale
    int64_t startTime = 0;
    uint8_t inputChannel = 0;  // 0..15
    uint8_t outputChannel = 1; // 1..16
    int8_t inputNote = -1;     // -1 for none
    int32_t noteCount = 0;     // 0..13
    SlotNote notes[PlayedChord::maxNotes];
};

struct ScheduledEvent
{
    int64_t time = 0;
    uint32_t sequence = 0; // set by the queue
    uint16_t slot = 0;
    uint32_t generation = 0;
    uint8_t noteIndex = 0;
    uint8_t isOn = 0;
};

class NoteScheduler
{
public:
    static constexpr int numSlots = 256;
    static constexpr int maxSlotNotes = PlayedChord::maxNotes;
    static constexpr int maxEvents = numSlots * maxSlotNotes * 2; // every live event fits at once
    static constexpr int numChannels = 16;
    static constexpr int numNotes = 128;
    static constexpr int maxAllNotesOffEvents = numChannels * numNotes + 2;

    NoteScheduler();

    // Everything to its initial state; the random state, blockLength and output are kept.
    void reset();

    // The current block: its start time, its length in samples and the sink (nullptr = detached).
    void setBlock (int64_t start, int length, MidiSink* out);

    // The time of the current block's first sample.
    int64_t getBlockStart() const { return blockStart; }

    // Nothing is sent until the next setBlock; counts and states still change as if it were attached.
    void detachOutput() { output = nullptr; }

    // Sends every queued event due up to t (never beyond the block's last sample).
    void processDueEvents (int64_t t);

    // Releases every latched chord whose key is up, at t.
    void releaseLatchedSlots (int64_t t);

    // The key (channel 1..16, note) lets go of the chord it holds: that chord ends at t, unless its notes
    // have fixed lengths, which run on to their own ends.
    void releaseKey (int channel, int note, int64_t t);

    // A key (channel 1..16, note, velocity) plays a voiced chord from t: its notes struck as the timing
    // says (ChordPlayer), in a slot the key holds, on the timing's output channel. What is due at t is sent.
    // The chord's note list (ChordPlayer::listNotes) goes to `notes`; returns its length.
    int playChord (int64_t t, int channel, int note, int velocity, const ChordResult& chord, const PlayTiming& timing,
                   int32_t notes[PlayedChord::maxNotes]);

    // The voicing of the chord played last, for the next chord to lead from.
    const Voicing& getPreviousVoicing() const { return player.getPreviousVoicing(); }

    // The random state the strums and the humanisation draw from; odd, so it is never 0.
    void seedRandom (uint32_t state) { player.seed (state); }

    // One input note passed through unchanged as a single-note chord (channel 1..16).
    void noteOnThru (int offset, int channel, int note, int velocity, int outputChannel);

    // A key went up: its chord is released, latched, or left to run out (fixed lengths).
    void noteOff (int offset, int channel, int note, bool latch);

    // Stops everything at the block start; with sendControllers, also sustain off (64) and
    // all notes off (123) on the output channel after the note-offs.
    void allNotesOff (bool sendControllers, int outputChannel);

    // Bit n set (word n / 32, bit n % 32) for every note sounding on any output channel.
    void getSoundingMask (uint32_t out[4]) const;

    // Block end: clears every active slot that has notes and none of them scheduled or sounding.
    void freeFinishedSlots();

    // Polyphonic aftertouch for the chord held by key (channel 1..16, note): sends what is due
    // up to t, then the pressure to each sounding note of that chord. False when no chord.
    bool sendAftertouchForKey (int channel, int note, int pressure, int64_t t);

    // Whether `messages` messages of `bytes` bytes that may be left out fit in the output now, with
    // room kept for a note-off of every note sounding and of the `newNotes` notes they would start.
    // Always true while detached or on a sink without a limit.
    bool hasRoomFor (int messages, int bytes, int newNotes = 0) const;

    // The channel and note pairs that sound, each owing the output one note-off.
    int owedNoteOffs() const { return soundingNotes; }

private:
    friend struct NoteSchedulerProbe; // the scheduler's own tests look into the tables

    // Queues one event; compacts stale events when the queue is full. Returns false when the
    // event had to be dropped because the queue is full of live events.
    bool pushEvent (ScheduledEvent e);

    // Takes the first free slot, or steals the oldest chord (ending it at t) when none is free.
    int allocateSlot (int64_t t);

    // Ends a chord now: sounding notes end at t, queued ones are cancelled; then clears it.
    void releaseSlot (int index, int64_t t);

    // Frees a slot without sending anything (unlinks its key, raises its generation).
    void clearSlot (int index);

    // Start or end one note of an active slot at t.
    void sendNoteOn (int slot, int noteIndex, int64_t t);
    void sendNoteOff (int slot, int noteIndex, int64_t t);

    // The struck notes of a chord queued from t in a slot the key holds; what is due at t is sent.
    void queueChord (int64_t t, int channel, int note, const PlayedChord& played, const PlayTiming& timing);

    // A slot for a chord of noteCount notes started by the key at t, linked to the key.
    int takeSlotForKey (int64_t t, int channel, int note, int noteCount, const PlayTiming& timing);

    // One struck note of slot s, scheduled: its note-on queued and, for fixed lengths, its note-off.
    void queueNote (int s, const StruckNote& struck, int64_t t, const PlayTiming& timing);

    ChordSlot slots[numSlots];
    int16_t keyToSlot[numChannels][numNotes];
    uint16_t soundingCount[numChannels][numNotes];
    ScheduledEvent events[maxEvents];
    int32_t eventCount = 0;
    uint32_t nextSequence = 0;
    int64_t blockStart = 0;
    int32_t blockLength = 0;
    MidiSink* output = nullptr;
    ChordPlayer player;      // what one chord leaves to the next: random state, alternate toggle, voicing
    bool anyLatched = false; // some slot may be latched since the last walk of releaseLatchedSlots
    int soundingNotes = 0;   // soundingCount entries above 0

    int64_t clampToBlock (int64_t offset) const;
    int offsetFor (int64_t t) const;
    void send (uint8_t status, int data1, int data2, int64_t t);

    int slotNoteCount (int slot) const;
    bool isValidSlotNote (int slot, int noteIndex) const;
    bool hasPendingNotes (int slot) const;
    int slotForKey (int channelIndex, int note) const;
    void unlinkKey (int channelIndex, int note, int slot);
    void lowerCount (int channelIndex, int note, int64_t t);
    void endAllSlotNotes (int slot, int64_t t);

    bool comesBefore (const ScheduledEvent& a, const ScheduledEvent& b) const;
    bool isLive (const ScheduledEvent& e) const;
    void siftUp (int index);
    void siftDown (int index);
    ScheduledEvent popFirst();
    void compactQueue();
};

} // namespace marivel
