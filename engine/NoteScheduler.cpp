/*
 * Turns chords and pass-through notes into timed MIDI for the audio thread. Each key that plays
 * takes a chord slot, and the slot's notes become note-on and note-off events in a binary
 * min-heap. Events are sent sample-accurately as processDueEvents reaches their time. Every clear
 * of a slot raises its generation, so events still queued for its earlier use are dropped when
 * they come out of the heap. Output notes are counted per channel and note, and only the last
 * holder of a shared note sends its note-off. The current block must be set with setBlock before
 * events are sent, and processDueEvents runs before each new action so that messages leave in time
 * order.
 */
#include "NoteScheduler.h"

#include <algorithm>
#include <iterator>

namespace marivel
{

namespace
{
// Out-of-range channels go to the nearest end: 0 gives index 0, 20 gives index 15.
int clampChannelIndex (int channel) // 1..16 in, 0..15 out
{
    return std::clamp (channel, 1, 16) - 1;
}

int clampNote (int note)
{
    return std::clamp (note, 0, 127);
}

// Idle and ended notes have nothing left to send, so a slot whose notes are all in those states is
// finished.
bool isPending (uint8_t state)
{
    return state == SlotNote::scheduled || state == SlotNote::sounding;
}

// Nearest whole sample, halves away from zero, for the non-negative delays of a chord.
int64_t roundSamples (double samples)
{
    // Adding 0.5 and truncating rounds non-negative values: 2.5 gives 3 and 2.49 gives 2.
    return static_cast<int64_t> (samples + 0.5);
}
} // namespace

NoteScheduler::NoteScheduler()
{
    // keyToSlot and soundingCount have no member initialisers, so reset gives them their starting
    // values of -1 and 0.
    reset();
}

void NoteScheduler::reset()
{
    // Generations start again at 0. This is harmless only because eventCount is also zeroed below,
    // so no older event is left to match them.
    for (auto& slot : slots)
        slot = ChordSlot {};

    for (auto& row : keyToSlot)
        std::fill (std::begin (row), std::end (row), int16_t (-1));

    for (auto& row : soundingCount)
        std::fill (std::begin (row), std::end (row), uint16_t (0));

    soundingNotes = 0;
    eventCount = 0;
    nextSequence = 0;
    blockStart = 0;
    player.restart();
}

void NoteScheduler::setBlock (int64_t start, int length, MidiSink* out)
{
    blockStart = start;
    // A negative length counts as 0, and clampToBlock then puts every offset at 0.
    blockLength = std::max (length, 0);
    output = out;
}

//==============================================================================
int64_t NoteScheduler::clampToBlock (int64_t offset) const
{
    // With length 512, offset 600 becomes 511 and -3 becomes 0. An empty block gives max(-1, 0) =
    // 0, so every offset lands on 0.
    return std::clamp<int64_t> (offset, 0, std::max (blockLength - 1, 0));
}

int NoteScheduler::offsetFor (int64_t t) const
{
    // An event whose time is already before the block start goes out at offset 0 rather than being
    // lost.
    return static_cast<int> (clampToBlock (t - blockStart));
}

void NoteScheduler::send (uint8_t status, int data1, int data2, int64_t t)
{
    // While detached, nothing is written, but callers still update states and counts as if the
    // message had been sent.
    if (output == nullptr)
        return;

    // Data bytes are clamped so their top bit stays clear; the status byte is passed on as given.
    const uint8_t data[3] = { status, static_cast<uint8_t> (std::clamp (data1, 0, 127)),
                              static_cast<uint8_t> (std::clamp (data2, 0, 127)) };
    output->addEvent (data, 3, offsetFor (t));
}

//==============================================================================
int NoteScheduler::slotNoteCount (int slot) const
{
    // The clamp keeps every loop over a slot's notes inside the notes array, even if noteCount
    // holds a bad value.
    return std::clamp (static_cast<int> (slots[slot].noteCount), 0, maxSlotNotes);
}

bool NoteScheduler::isValidSlotNote (int slot, int noteIndex) const
{
    // Events carry a 16-bit slot and an 8-bit note index, so both are checked against the live
    // slot before any table is touched.
    return slot >= 0 && slot < numSlots && slots[slot].active && noteIndex >= 0 && noteIndex < slotNoteCount (slot);
}

bool NoteScheduler::hasPendingNotes (int slot) const
{
    const auto& s = slots[slot];

    for (int i = 0; i < slotNoteCount (slot); ++i)
        if (isPending (s.notes[i].state))
            return true;

    return false;
}

// The slot a key holds, or -1. An entry that no longer names an active held slot counts as none.
inline int NoteScheduler::slotForKey (int channelIndex, int note) const
{
    const int s = keyToSlot[channelIndex][note];

    if (s < 0 || s >= numSlots || ! slots[s].active || ! slots[s].keyHeld)
        return -1;

    return s;
}

inline void NoteScheduler::unlinkKey (int channelIndex, int note, int slot)
{
    keyToSlot[channelIndex][note] = -1;
    // Both sides are unlinked, so a later clearSlot of this slot leaves the key's entry alone even
    // after the key has moved on to a newer slot.
    slots[slot].keyHeld = false;
}

void NoteScheduler::lowerCount (int channelIndex, int note, int64_t t)
{
    auto& count = soundingCount[channelIndex][note];

    // A count of 0 owes nothing. Returning here avoids wrapping the uint16_t and sending an
    // unpaired note-off.
    if (count == 0)
        return;

    // Two chords sharing note 60 on one channel give a count of 2. The first release lowers it to
    // 1 and sends nothing; the second lowers it to 0 and sends the note-off.
    if (--count == 0)
    {
        soundingNotes = std::max (soundingNotes - 1, 0);
        send (static_cast<uint8_t> (0x80 | channelIndex), note, 0, t);
    }
}

bool NoteScheduler::hasRoomFor (int messages, int bytes, int newNotes) const
{
    if (output == nullptr || ! output->limitsRoom)
        return true;
    // Each owed note-off is 3 bytes. With 10 notes sounding, a new note-on (1 message, 3 bytes, 1
    // new note) asks the sink for 12 messages and 36 bytes.
    const int owed = soundingNotes + newNotes;
    return output->hasRoomFor (messages + owed, bytes + 3 * owed);
}

// Sounding notes end at t, scheduled ones are cancelled so their queued events die.
void NoteScheduler::endAllSlotNotes (int slot, int64_t t)
{
    auto& s = slots[slot];
    // The stored output channel is clamped again, so soundingCount is always indexed in range.
    const int channelIndex = clampChannelIndex (s.outputChannel);

    for (int i = 0; i < slotNoteCount (slot); ++i)
    {
        auto& n = s.notes[i];

        // The count is lowered before the state changes, and only for sounding notes; scheduled
        // notes were never counted.
        if (n.state == SlotNote::sounding)
            lowerCount (channelIndex, clampNote (n.note), t);

        if (isPending (n.state))
            n.state = SlotNote::ended;
    }
}

//==============================================================================
bool NoteScheduler::comesBefore (const ScheduledEvent& a, const ScheduledEvent& b) const
{
    // Heap order is by time first.
    if (a.time != b.time)
        return a.time < b.time;

    // At equal times a note-off comes first, so a re-struck note is not cut; then queue order.
    const auto tie = [] (const ScheduledEvent& e) { return (uint64_t (e.isOn != 0) << 32) | e.sequence; };
    return tie (a) < tie (b);
}

bool NoteScheduler::isLive (const ScheduledEvent& e) const
{
    // A generation mismatch means the slot was cleared, and maybe reused, after the event was
    // queued.
    if (! isValidSlotNote (e.slot, e.noteIndex) || slots[e.slot].generation != e.generation)
        return false;

    const auto state = slots[e.slot].notes[e.noteIndex].state;
    // A note-off is still live while its note is only scheduled, because fixed-length chords queue
    // the off together with the on.
    return e.isOn != 0 ? state == SlotNote::scheduled : isPending (state);
}

void NoteScheduler::siftUp (int index)
{
    while (index > 0)
    {
        // The parent of index i is at (i - 1) / 2; for example, the parent of 5 is 2.
        const int parent = (index - 1) / 2;

        if (! comesBefore (events[index], events[parent]))
            break;

        std::swap (events[index], events[parent]);
        index = parent;
    }
}

void NoteScheduler::siftDown (int index)
{
    for (;;)
    {
        const int left = 2 * index + 1;

        if (left >= eventCount)
            break;

        const int right = left + 1;
        // The earlier child moves up, so after the swap the parent still comes before both of its
        // children.
        const int first = (right < eventCount && comesBefore (events[right], events[left])) ? right : left;

        if (! comesBefore (events[first], events[index]))
            break;

        std::swap (events[index], events[first]);
        index = first;
    }
}

ScheduledEvent NoteScheduler::popFirst()
{
    // The hole left at the top sinks along the earlier children to a leaf, and the last event rises
    // back from there: about half the comparisons of moving the last event down from the top.
    // Sequences make every event distinct, so the events leave in the same order either way.
    const auto first = events[0];
    // eventCount is lowered before the read, so eventCount must be above 0 on entry, as
    // processDueEvents checks. When the heap empties, both loops are skipped and last is written
    // back to index 0.
    const auto last = events[--eventCount];
    int hole = 0;
    for (int left = 1; left < eventCount; left = 2 * hole + 1)
    {
        const int right = left + 1;
        const int child = (right < eventCount && comesBefore (events[right], events[left])) ? right : left;
        events[hole] = events[child];
        hole = child;
    }
    while (hole > 0)
    {
        const int parent = (hole - 1) / 2;
        if (! comesBefore (last, events[parent]))
            break;
        events[hole] = events[parent];
        hole = parent;
    }
    events[hole] = last;
    return first;
}

void NoteScheduler::compactQueue()
{
    // Dead events are dropped in place without keeping heap order, so the heap is rebuilt
    // afterwards.
    int kept = 0;

    for (int i = 0; i < eventCount; ++i)
        if (isLive (events[i]))
            events[kept++] = events[i];

    eventCount = kept;

    // The heap is rebuilt bottom-up from the last parent; with 10 events, that starts at index 4.
    for (int i = eventCount / 2 - 1; i >= 0; --i)
        siftDown (i);
}

bool NoteScheduler::pushEvent (ScheduledEvent e)
{
    // Compaction runs only when the queue is full, so its walk over every event is rarely paid
    // for.
    if (eventCount >= maxEvents)
        compactQueue();

    // Still full after compaction means every queued event is live.
    if (eventCount >= maxEvents)
        return false;

    // Sequences are given out at push time, so events of the same time and kind leave in the order
    // they were queued.
    e.sequence = nextSequence++;
    events[eventCount] = e;
    siftUp (eventCount++);
    return true;
}

void NoteScheduler::processDueEvents (int64_t t)
{
    // Nothing beyond the block's last sample goes out. With block start 1000, length 256 and t =
    // 2000, the limit is 1255; later events wait for the next block.
    const int64_t limit = std::min (t, blockStart + blockLength - 1);

    while (eventCount > 0 && events[0].time <= limit)
    {
        const auto e = popFirst();

        // Cancelled notes are never taken out of the heap when they are cancelled; their events
        // are discarded here when they reach the top.
        if (! isValidSlotNote (e.slot, e.noteIndex) || slots[e.slot].generation != e.generation)
            continue;

        const auto state = slots[e.slot].notes[e.noteIndex].state;

        if (e.isOn != 0 && state == SlotNote::scheduled)
        {
            sendNoteOn (e.slot, e.noteIndex, e.time);
        }
        else if (e.isOn == 0 && state == SlotNote::sounding)
        {
            sendNoteOff (e.slot, e.noteIndex, e.time);

            // A chord of fixed lengths frees itself with its last note-off.
            if (! hasPendingNotes (e.slot))
                clearSlot (e.slot);
        }
    }
}

//==============================================================================
int NoteScheduler::allocateSlot (int64_t t)
{
    int chosen = -1;

    // The lowest-index free slot is taken.
    for (int i = 0; i < numSlots && chosen < 0; ++i)
        if (! slots[i].active)
            chosen = i;

    if (chosen >= 0)
    {
        // A free slot keeps its generation through its reset, so events queued for its earlier use
        // stay stale.
        const auto generation = slots[chosen].generation;
        slots[chosen] = ChordSlot {};
        slots[chosen].generation = generation;
    }
    else
    {
        // The slot with the earliest start is stolen; among equal starts, the lowest index wins.
        chosen = 0;

        for (int i = 1; i < numSlots; ++i)
            if (slots[i].startTime < slots[chosen].startTime)
                chosen = i;

        // releaseSlot ends the stolen chord's notes at t and raises the slot's generation before
        // the slot is marked active again.
        releaseSlot (chosen, t);
    }

    slots[chosen].active = true;
    slots[chosen].startTime = t;
    return chosen;
}

void NoteScheduler::releaseSlot (int index, int64_t t)
{
    if (index < 0 || index >= numSlots)
        return;

    endAllSlotNotes (index, t);
    clearSlot (index);
}

void NoteScheduler::clearSlot (int index)
{
    if (index < 0 || index >= numSlots)
        return;

    auto& s = slots[index];

    // The table entry is cleared only if it still names this slot, because the key may already
    // hold a newer one.
    if (s.inputNote >= 0 && s.keyHeld)
    {
        // min keeps the row index in range even if inputChannel holds a bad value.
        auto& entry = keyToSlot[std::min<int> (s.inputChannel, 15)][s.inputNote];

        if (entry == index)
            entry = -1;
    }

    // Raising the generation turns every event still queued for this slot stale.
    const auto generation = s.generation + 1;
    s = ChordSlot {};
    s.generation = generation;
}

void NoteScheduler::releaseLatchedSlots (int64_t t)
{
    // Every note-on asks for this; most of the time nothing is latched and the walk is skipped.
    if (! anyLatched)
        return;
    // latched is set only by noteOff after unlinkKey, and a reused slot starts unlatched, so this
    // walk releases every latched slot and the flag can drop.
    anyLatched = false;
    for (int i = 0; i < numSlots; ++i)
        if (slots[i].active && slots[i].latched && ! slots[i].keyHeld)
            releaseSlot (i, t);
}

void NoteScheduler::freeFinishedSlots()
{
    // A slot with no notes is not freed here; it stays until its key is released.
    for (int i = 0; i < numSlots; ++i)
        if (slots[i].active && slotNoteCount (i) > 0 && ! hasPendingNotes (i))
            clearSlot (i);
}

//==============================================================================
void NoteScheduler::sendNoteOn (int slot, int noteIndex, int64_t t)
{
    if (! isValidSlotNote (slot, noteIndex))
        return;

    auto& s = slots[slot];
    auto& n = s.notes[noteIndex];
    const int channelIndex = clampChannelIndex (s.outputChannel);
    const int note = clampNote (n.note);
    auto& count = soundingCount[channelIndex][note];
    // Another chord, or this very note, may already be sounding the same channel and note.
    const bool struckAgain = count > 0;

    // When the output is full, a new note gives way so that every note-off still fits; the note
    // ends unheard and nothing is counted for it.
    if (! hasRoomFor (struckAgain ? 2 : 1, struckAgain ? 6 : 3, struckAgain ? 0 : 1))
    {
        // A note that is already sounding keeps its state and its count, so its own later note-off
        // still lowers the count.
        if (n.state != SlotNote::sounding)
            n.state = SlotNote::ended;
        return;
    }

    // The note-off comes first so the receiver hears the note start again; the count is not
    // lowered for it.
    if (count > 0)
        send (static_cast<uint8_t> (0x80 | channelIndex), note, 0, t); // struck again

    // Velocity is kept at 1 or above, because a note-on with velocity 0 would act as a note-off.
    send (static_cast<uint8_t> (0x90 | channelIndex), note, std::clamp<int> (n.velocity, 1, 127), t);

    // A note already sounding is re-struck, not counted twice, or its count would never return to 0.
    if (n.state != SlotNote::sounding && count < UINT16_MAX && count++ == 0)
        ++soundingNotes;

    n.state = SlotNote::sounding;
}

void NoteScheduler::sendNoteOff (int slot, int noteIndex, int64_t t)
{
    if (! isValidSlotNote (slot, noteIndex))
        return;

    auto& s = slots[slot];
    auto& n = s.notes[noteIndex];

    // Only a sounding note owns a share of the count; lowering it for any other note would
    // silence a note that another chord still holds.
    if (n.state == SlotNote::sounding)
        lowerCount (clampChannelIndex (s.outputChannel), clampNote (n.note), t);

    // A scheduled note is marked ended too, so its queued note-on is dropped when it comes out of
    // the heap.
    n.state = SlotNote::ended;
}

//==============================================================================
void NoteScheduler::noteOnThru (int offset, int channel, int note, int velocity, int outputChannel)
{
    const int64_t t = blockStart + clampToBlock (offset);
    // Events due at or before t go out first, so this key's messages follow them in time order.
    processDueEvents (t);

    const int channelIndex = clampChannelIndex (channel);
    const int key = clampNote (note);
    // A key pressed again while it still holds a chord releases that chord first.
    releaseKey (channel, note, t);

    const int s = allocateSlot (t);
    auto& slot = slots[s];
    slot.inputChannel = static_cast<uint8_t> (channelIndex);
    slot.inputNote = static_cast<int8_t> (key);
    slot.keyHeld = true;
    slot.outputChannel = static_cast<uint8_t> (clampChannelIndex (outputChannel) + 1);
    slot.thru = true;
    slot.noteCount = 1;
    // The note is sent at once and no event is queued for it. It ends only by key release, slot
    // theft or allNotesOff.
    slot.notes[0] = { t, static_cast<uint8_t> (key), static_cast<uint8_t> (std::clamp (velocity, 1, 127)),
                      SlotNote::scheduled };
    keyToSlot[channelIndex][key] = static_cast<int16_t> (s);

    sendNoteOn (s, 0, t);
}

void NoteScheduler::releaseKey (int channel, int note, int64_t t)
{
    const int channelIndex = clampChannelIndex (channel);
    const int key = clampNote (note);
    const int held = slotForKey (channelIndex, key);

    if (held < 0)
        return;

    unlinkKey (channelIndex, key, held);

    // A fixed-length chord loses its key but keeps running; processDueEvents clears it after its
    // last note-off.
    if (! slots[held].fixedDuration)
        releaseSlot (held, t);
}

inline int NoteScheduler::takeSlotForKey (int64_t t, int channel, int note, int noteCount, const PlayTiming& timing)
{
    const int channelIndex = clampChannelIndex (channel);
    const int key = clampNote (note);
    const int s = allocateSlot (t);
    auto& slot = slots[s];
    slot.inputNote = static_cast<int8_t> (key);
    slot.inputChannel = static_cast<uint8_t> (channelIndex);
    slot.keyHeld = true;
    slot.fixedDuration = timing.fixedDuration;
    slot.outputChannel = static_cast<uint8_t> (clampChannelIndex (timing.outChannel) + 1);
    slot.noteCount = noteCount;
    keyToSlot[channelIndex][key] = static_cast<int16_t> (s);
    return s;
}

inline void NoteScheduler::queueNote (int s, const StruckNote& struck, int64_t t, const PlayTiming& timing)
{
    auto& slot = slots[s];
    auto& slotNote = slot.notes[struck.listIndex];
    slotNote.note = struck.note;
    slotNote.velocity = struck.velocity;
    // For example, t = 1000 and a delay of 220.4 samples give an onTime of 1220.
    slotNote.onTime = t + roundSamples (struck.delay);
    slotNote.state = SlotNote::scheduled;

    ScheduledEvent on;
    on.time = slotNote.onTime;
    on.slot = static_cast<uint16_t> (s);
    on.generation = slot.generation;
    on.noteIndex = static_cast<uint8_t> (struck.listIndex);
    on.isOn = 1;
    pushEvent (on);
    if (slot.fixedDuration)
    {
        auto off = on;
        off.isOn = 0;
        // The off is placed at least one sample after the on, because at equal times the off would
        // sort first. A durationSamples of 0.2 rounds to 0 and becomes 1.
        off.time = slotNote.onTime + std::max<int64_t> (roundSamples (timing.durationSamples), 1);
        pushEvent (off);
    }
}

int NoteScheduler::playChord (int64_t t, int channel, int note, int velocity, const ChordResult& chord,
                              const PlayTiming& timing, int32_t notes[PlayedChord::maxNotes])
{
    // strike calls back once for each struck note, with that note's listIndex into the slot.
    const int count = ChordPlayer::listNotes (chord, notes);
    const int s = takeSlotForKey (t, channel, note, count, timing);
    player.strike (chord, notes, count, strumStyleOf (timing), velocity,
                   [&] (const StruckNote& struck) { queueNote (s, struck, t, timing); });
    // Notes struck with no delay are sent now rather than at the next call.
    processDueEvents (t);
    return count;
}

void NoteScheduler::queueChord (int64_t t, int channel, int note, const PlayedChord& played, const PlayTiming& timing)
{
    const int s = takeSlotForKey (t, channel, note, played.count, timing);
    for (int j = 0; j < played.count; ++j)
        queueNote (s, played.struck[j], t, timing);
    processDueEvents (t);
}

void NoteScheduler::noteOff (int offset, int channel, int note, bool latch)
{
    const int64_t t = blockStart + clampToBlock (offset);
    processDueEvents (t);

    const int channelIndex = clampChannelIndex (channel);
    const int key = clampNote (note);
    const int s = slotForKey (channelIndex, key);

    if (s < 0)
    {
        // When no chord is held, the entry is cleared anyway, so a stale link cannot survive.
        keyToSlot[channelIndex][key] = -1;
        return;
    }

    auto& slot = slots[s];
    unlinkKey (channelIndex, key, s);

    // Latch does not apply to fixed lengths or pass-through notes. A latched chord sounds on with
    // no key until releaseLatchedSlots ends it.
    if (latch && ! slot.fixedDuration && ! slot.thru)
    {
        slot.latched = true;
        anyLatched = true;
        return;
    }

    // A fixed-length chord keeps running to its own note-offs and then frees itself.
    if (! slot.fixedDuration)
        releaseSlot (s, t);
}

void NoteScheduler::allNotesOff (bool sendControllers, int outputChannel)
{
    const int64_t t = blockStart;

    for (int i = 0; i < numSlots; ++i)
    {
        if (! slots[i].active)
            continue;

        endAllSlotNotes (i, t);
        clearSlot (i);
    }

    // The queue is emptied wholesale; clearSlot has already made every event stale.
    eventCount = 0;
    soundingNotes = 0;

    // Counts no slot accounts for any more still get their note-off.
    for (int ch = 0; ch < numChannels; ++ch)
    {
        for (int note = 0; note < numNotes; ++note)
        {
            if (soundingCount[ch][note] == 0)
                continue;

            soundingCount[ch][note] = 0;
            send (static_cast<uint8_t> (0x80 | ch), note, 0, t);
        }
    }

    for (auto& row : keyToSlot)
        std::fill (std::begin (row), std::end (row), int16_t (-1));

    if (sendControllers)
    {
        // The controllers go only to the given output channel.
        const auto status = static_cast<uint8_t> (0xB0 | clampChannelIndex (outputChannel));
        send (status, 64, 0, t);
        send (status, 123, 0, t);
    }

    // The voicing kept for the next chord to lead from is dropped as well.
    player.forgetVoicing();
}

void NoteScheduler::getSoundingMask (uint32_t out[4]) const
{
    std::fill (out, out + 4, 0u);

    // Channel rows first, so the inner loop runs over contiguous counts and vectorises.
    uint16_t any[numNotes] = {};
    for (int ch = 0; ch < numChannels; ++ch)
        for (int note = 0; note < numNotes; ++note)
            any[note] = static_cast<uint16_t> (any[note] | soundingCount[ch][note]);

    for (int note = 0; note < numNotes; ++note)
        if (any[note] != 0)
            out[note / 32] |= 1u << (note % 32);
}

bool NoteScheduler::sendAftertouchForKey (int channel, int note, int pressure, int64_t t)
{
    // Events due by t are sent first, so notes that start by then are sounding and receive the
    // pressure.
    processDueEvents (t);

    const int s = slotForKey (clampChannelIndex (channel), clampNote (note));

    if (s < 0)
        return false;

    const auto& slot = slots[s];
    const auto status = static_cast<uint8_t> (0xA0 | clampChannelIndex (slot.outputChannel));

    for (int i = 0; i < slotNoteCount (s); ++i)
        if (slot.notes[i].state == SlotNote::sounding && hasRoomFor (1, 3))
            send (status, clampNote (slot.notes[i].note), pressure, t);

    return true;
}

} // namespace marivel
