/*
 * Runs the chord-playing MIDI processor. Each block reads the parameters into a clamped snapshot,
 * takes requests flagged by other threads, replays input stashed from zero-length blocks, drains
 * interface notes and walks the host MIDI. It then flushes due scheduler events, publishes note
 * masks, hands the output to the host and may render a preview synth. Played keys go through
 * buildChord and the scheduler, which writes into outputMidi through a BoundedMidiSink that keeps
 * its byte count within a fixed reserve. The interface reaches the block only through atomics that
 * handleRequests consumes at the next block's start. Learn mode turns held keys into interval
 * shapes, and analysis keeps pitch-class and bass weights that the interface reads back.
 */
#include "PluginProcessor.h"

#include "ChoiceValues.h"
#include "ChordBuilder.h"
#include "MidiExport.h"
#include "ParameterLayout.h"
#include "PassThroughMessage.h"
#include "Progression.h"
#include "SettingsFromParameters.h"
#include "StateXml.h"
#include "ThreadRandom.h"

#include <cmath>
#include <utility>

using marivel::buildChord;
using marivel::ChordResult;
using marivel::ChordSettings;
using marivel::chordSettingsFrom;
using marivel::ExportTiming;
using marivel::HarmonyMode;
using marivel::LastChordInfo;
using marivel::LearnedShape;
using marivel::NoteScheduler;
using marivel::numParameters;
using marivel::PadSet;
using marivel::PadSlot;
using marivel::parameterIds;
using marivel::ParameterSnapshot;
using marivel::ParamIndex;
using marivel::PassThroughMessage;
using marivel::PlayTiming;
using marivel::playTimingFrom;
using marivel::shapePassThrough;
using marivel::toInt;
using marivel::UiNoteEvent;

namespace
{
// Interface pad presses are handled as notes on this 1-based channel, and interface keyboard
// presses on the next one.
constexpr int padInputChannel = 15;
constexpr int keyboardInputChannel = 16;
// A three-byte note-on therefore costs 9 bytes of budget.
constexpr int midiEventOverheadBytes = 6; // a MidiBuffer stores a timestamp and a size before the bytes

// Setting the lowest bit makes the seed odd and never zero; a draw of 6 becomes 7.
uint32_t clockSeededOddDraw()
{
    return static_cast<uint32_t> (threadRandom().nextInt()) | 1u;
}

// Keeps a note number in the MIDI range 0..127.
int clampNote (int note)
{
    return juce::jlimit (0, 127, note);
}

// Channels here are 1-based, so the range is 1..16.
int clampChannel (int channel)
{
    return juce::jlimit (1, 16, channel);
}
} // namespace

// Resets the byte count to zero, so the buffer must already be empty when attached, as beginBlock
// ensures. Resetting lastOffset lets the block's first event append in place.
void BoundedMidiSink::attach (juce::MidiBuffer& buffer, int capacityBytes)
{
    limitsRoom = true;
    target = &buffer;
    capacity = capacityBytes;
    used = 0;
    lastOffset = 0;
}

bool BoundedMidiSink::hasRoomFor (int messages, int bytes) const
{
    // Keeps a reserve for a full stop: maxAllNotesOffEvents three-byte events, each with its
    // overhead. With 1000 bytes used, one 3-byte note passes only if 1000 + 3 + 6 + reserve <=
    // capacity. An unattached sink has no room.
    constexpr int wholeStopBytes = NoteScheduler::maxAllNotesOffEvents * (3 + midiEventOverheadBytes);
    return target != nullptr && used + bytes + messages * midiEventOverheadBytes + wholeStopBytes <= capacity;
}

void BoundedMidiSink::addEvent (const uint8_t* data, int size, int sampleOffset)
{
    // Room for a whole stop is kept (hasRoomFor), so this guard never drops a note-off; it only makes
    // sure the buffer cannot grow on the audio thread.
    if (target == nullptr || size <= 0 || used + size + midiEventOverheadBytes > capacity)
        return;
    used += size + midiEventOverheadBytes;

    // The block's output is written in time order, so a short message is appended in the buffer's own
    // layout instead of searching the whole buffer for its place on every event.
    const int status = data[0];
    // Data bytes below 0x80, SysEx start and end, and 0xff are left to the buffer's own addEvent
    // rather than the hand-written layout.
    const bool shortMessage = status >= 0x80 && status != 0xf0 && status != 0xf7 && status != 0xff;
    // An event earlier than the last appended one goes through addEvent, which inserts it in
    // sample order; appending it here would break that order.
    if (! shortMessage || sampleOffset < lastOffset)
    {
        target->addEvent (data, size, sampleOffset);
        return;
    }
    lastOffset = sampleOffset;
    // The stored length is the smaller of the given size and the length the status byte implies,
    // so a note-on passed with 4 bytes is stored as 3.
    const auto length =
        static_cast<uint16_t> (juce::jmin (size, juce::MidiMessage::getMessageLengthFromFirstByte (data[0])));
    const auto position = static_cast<int32_t> (sampleOffset);
    // The record is a 32-bit sample position, a 16-bit length, then the bytes: the 4 + 2 bytes
    // counted by midiEventOverheadBytes.
    auto& raw = target->data;
    raw.addArray (reinterpret_cast<const uint8_t*> (&position), (int) sizeof (position));
    raw.addArray (reinterpret_cast<const uint8_t*> (&length), (int) sizeof (length));
    raw.addArray (data, length);
}

// Prepares everything the audio thread reads before any block runs: raw parameter pointers with
// each parameter's default and range, the lock-free buffers seeded from the current state, empty
// note-on times, an odd random seed and reserved MIDI storage.
MarivelAudioProcessor::MarivelAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "MARIVEL", createParameterLayout())
{
    scheduler.reset();
    LastChordInfo empty;
    lastChordBuffer.resetAll (empty);
    for (int i = 0; i < numParameters; ++i)
    {
        rawParams[i] = parameters.getRawParameterValue (parameterIds[i]);
        const auto& parameter = *parameters.getParameter (parameterIds[i]);
        // readParameters substitutes the default for a non-finite value and clamps every other
        // value to the low and high bounds.
        parameterDefault[i] = defaultInOwnUnits (parameter);
        parameterLow[i] = parameter.getNormalisableRange().start;
        parameterHigh[i] = parameter.getNormalisableRange().end;
    }
    padBuffer.resetAll (state.getCurrentPads());
    learnedBuffer.resetAll (state.getCurrentLearned());
    // -1 marks no pending note-on; recordNoteForAnalysis adds held time only for times of zero or
    // more.
    for (auto& channel : analysis.noteOnTime)
        for (auto& time : channel)
            time = -1;
    scheduler.seedRandom (clockSeededOddDraw());
    // Reserved now so blocks need not allocate; the sink and the stash both budget against this
    // same size.
    outputMidi.ensureSize (outputMidiReserveBytes);
    pendingInput.ensureSize (outputMidiReserveBytes);
    reserveSpareHostMidi();
}

// Nothing to undo: the processor registers no listener, timer or callback anywhere, the host has
// stopped calling processBlock before it deletes it, and every member frees its own storage.
MarivelAudioProcessor::~MarivelAudioProcessor() = default;

void MarivelAudioProcessor::prepareToPlay (double newSampleRate, int)
{
    // A zero, negative or non-finite rate falls back to 48000, so the preview synth and the
    // held-time division in recordNoteForAnalysis get a usable rate.
    sampleRate = newSampleRate > 0.0 && std::isfinite (newSampleRate) ? newSampleRate : 48000.0;
    previewSynth.prepare (sampleRate);
    outputMidi.ensureSize (outputMidiReserveBytes);
    pendingInput.ensureSize (outputMidiReserveBytes);
    reserveSpareHostMidi();
}

void MarivelAudioProcessor::reserveSpareHostMidi()
{
    // Called while no block runs. After a trade the spare holds the host's old storage: grow it back.
    spareHostMidi.clear();
    spareHostMidi.ensureSize (outputMidiReserveBytes);
    // Allows deliverToHost to trade storage once more; after a trade it stays false until the next
    // reservation.
    spareHostMidiReady = true;
}

void MarivelAudioProcessor::releaseResources()
{
    // Only raises a flag; the next block's handleRequests sees it and stops all notes.
    releasePending.exchange (1);
}

bool MarivelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    const bool outputOk = out == juce::AudioChannelSet::stereo() || out == juce::AudioChannelSet::mono();
    // Audio comes only from the preview synth, so only a stereo or mono output with no main input
    // is accepted.
    return outputOk && layouts.getMainInputChannelSet().size() == 0;
}

ParameterSnapshot MarivelAudioProcessor::readParameters() const
{
    // A host can hand a parameter a not-a-number, which the framework keeps as the value.
    ParameterSnapshot snapshot;
    for (int i = 0; i < numParameters; ++i)
    {
        // Each value is read on its own, so relaxed loads are enough. Out-of-range values are
        // clamped; 1.3 for a 0..1 parameter becomes 1.
        const float value = rawParams[i]->load (std::memory_order_relaxed);
        snapshot.values[i] =
            std::isfinite (value) ? juce::jlimit (parameterLow[i], parameterHigh[i], value) : parameterDefault[i];
    }
    return snapshot;
}

ChordSettings MarivelAudioProcessor::getChordSettings() const
{
    return getChordSettings (readParameters());
}

ChordSettings MarivelAudioProcessor::getChordSettings (const ParameterSnapshot& p)
{
    return chordSettingsFrom (p);
}

//==============================================================================
void MarivelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    // Output audio starts silent; only renderPreview writes into it later.
    buffer.clear();
    const int n = buffer.getNumSamples();
    if (n <= 0)
        return stashZeroLengthBlock (midi);

    bool playing = false;
    const double bpm = readTransport (playing);
    hostBpm.store (bpm, std::memory_order_relaxed);

    // Kept in blockParameters so finishBlock and renderPreview see the same values as the notes
    // played in this block.
    blockParameters = readParameters();
    const auto settings = chordSettingsFrom (blockParameters);
    const auto timing = playTimingFrom (blockParameters, bpm, sampleRate);
    // Order matters: output is attached before anything writes, stops come before new notes,
    // stashed input is older than this block's MIDI so it goes first, and finishBlock flushes what
    // is due last.
    beginBlock (n);
    handleRequests (playing, timing);
    takePendingInput (false, settings, timing);
    drainUiNotes (settings, timing, false);
    walkMidi (midi, n, false, settings, timing);
    finishBlock (buffer, midi, n);
}

void MarivelAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    buffer.clear();
    const int n = buffer.getNumSamples();
    if (n <= 0)
        return stashZeroLengthBlock (midi);

    blockParameters = readParameters();
    // Bypass does not read the transport, so the tempo stored by the last processed block is used.
    const auto timing = playTimingFrom (blockParameters, hostBpm.load (std::memory_order_relaxed), sampleRate);
    beginBlock (n);
    // Sounding chords stop once on entering bypass; when processing resumes, handleRequests stops
    // notes again because wasBypassed is still set.
    if (! wasBypassed)
    {
        stopAllNotes (false, timing.outChannel);
        wasBypassed = true;
    }
    // Default settings suffice because the bypassed paths play keys through unchanged and never
    // build chords.
    takePendingInput (true, ChordSettings {}, timing);
    drainUiNotes (ChordSettings {}, timing, true);
    walkMidi (midi, n, true, ChordSettings {}, timing);
    finishBlock (buffer, midi, n);
}

double MarivelAudioProcessor::readTransport (bool& playing) const
{
    // No play head, no position or no tempo: stopped at 120 BPM, as is a tempo that makes no sense.
    double bpm = 120.0;
    playing = false;
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
        {
            playing = position->getIsPlaying();
            if (const auto hostTempo = position->getBpm())
                bpm = *hostTempo;
        }
    return std::isfinite (bpm) && bpm > 0.0 ? bpm : 120.0;
}

void MarivelAudioProcessor::walkMidi (const juce::MidiBuffer& events, int numSamples, bool bypassed,
                                      const ChordSettings& settings, const PlayTiming& timing)
{
    // Events arrive in sample order, so each one's handling sees the results of the ones before
    // it.
    for (const auto event : events)
    {
        if (bypassed)
            walkEventBypassed (event, numSamples, timing);
        else
            walkEvent (event, numSamples, settings, timing);
    }
}

// Replays what stashZeroLengthBlock kept before this block's own MIDI. Passing one sample makes
// describe clamp every stashed offset to 0. The stash and its byte count are then emptied.
void MarivelAudioProcessor::takePendingInput (bool bypassed, const ChordSettings& settings, const PlayTiming& timing)
{
    walkMidi (pendingInput, 1, bypassed, settings, timing); // all at the block's first sample
    pendingInput.clear();
    pendingInputBytes = 0;
}

void MarivelAudioProcessor::stashZeroLengthBlock (juce::MidiBuffer& midi)
{
    // Nothing written into a zero-length block reaches the host, so its events wait for the next block
    // and no request, stop or queued press is taken now.
    for (const auto event : midi)
    {
        // Stops at the first event that would overrun the reserve, so stashing never grows the
        // buffer; that event and all later ones in the block are not kept.
        if (pendingInputBytes + event.numBytes + midiEventOverheadBytes > outputMidiReserveBytes)
            break;
        pendingInputBytes += event.numBytes + midiEventOverheadBytes;
        pendingInput.addEvent (event.data, event.numBytes, 0);
    }
    midi.clear();
}

void MarivelAudioProcessor::beginBlock (int numSamples)
{
    outputMidi.clear();
    outputSink.attach (outputMidi, outputMidiReserveBytes);
    outputBudget.beginBlock (&outputSink); // what the last block could not send leaves first
    // The scheduler works in absolute sample times starting at samplePosition and writes through
    // the budget, so this must come before any request or note handling.
    scheduler.setBlock (samplePosition, numSamples, &outputBudget);
}

void MarivelAudioProcessor::stopAllNotes (bool sendControllers, int outChannel)
{
    // sendControllers is true only when handleRequests stops for a panic. No chord sounds
    // afterwards, so the lit pad is cleared too.
    scheduler.allNotesOff (sendControllers, outChannel);
    unlightPad();
}

void MarivelAudioProcessor::unlightPad()
{
    lastPadIndex.store (-1, std::memory_order_relaxed);
    // litPadKey holds the (channel - 1) * 128 + note key that lit the pad, or -1 for none.
    litPadKey = -1;
}

void MarivelAudioProcessor::handleRequests (bool playing, const PlayTiming& timing)
{
    // Each exchange clears its flag as it reads it, so a request made once is taken once.
    const bool panic = panicRequest.exchange (0) != 0;
    // Only the first reason that holds is taken; a later flag waits and stops the notes next block.
    const bool stop = wasBypassed || panic || stateChanged.exchange (0) != 0 || releasePending.exchange (0) != 0
                   || (wasPlaying && ! playing);
    if (stop)
        stopAllNotes (panic, timing.outChannel);
    // wasBypassed has been acted on by now, so it is cleared every processed block;
    // processBlockBypassed sets it again.
    wasBypassed = false;
    wasPlaying = playing;

    // Turning latch off releases latched chords at the block start, after the events already due
    // at that time have been played out.
    if (wasLatch && ! timing.latch)
    {
        scheduler.processDueEvents (scheduler.getBlockStart());
        scheduler.releaseLatchedSlots (scheduler.getBlockStart());
    }
    wasLatch = timing.latch;

    if (const int request = learnRequest.exchange (0); request != 0)
    {
        // Request 1 starts learning and 2, which requestLearnToggle sends while learning, stops
        // it; either way both key arrays restart empty.
        learning.exchange (request == 1 ? 1 : 0);
        std::fill (std::begin (learnHeld), std::end (learnHeld), uint8_t { 0 });
        std::fill (std::begin (learnCaptured), std::end (learnCaptured), uint8_t { 0 });
    }

    if (detectReset.exchange (0) != 0)
    {
        for (int pc = 0; pc < 12; ++pc)
        {
            analysis.pcAccum[pc] = analysis.bassAccum[pc] = 0.0f;
            analysis.pcWeights[pc].store (0.0f, std::memory_order_relaxed);
            analysis.bassWeights[pc].store (0.0f, std::memory_order_relaxed);
        }
        analysis.changeCount.exchange (0);
        for (auto& channel : analysis.noteOnTime)
            std::fill (std::begin (channel), std::end (channel), int64_t { -1 });
    }
}

void MarivelAudioProcessor::drainUiNotes (const ChordSettings& settings, const PlayTiming& timing, bool thru)
{
    // Applies notes queued by pushUiNote, all at offset 0 of the block.
    uiNotes.drain ([&] (const UiNoteEvent& event) {
        const int velocity = event.velocity;
        if (thru)
        {
            // In bypass a pad press plays nothing; a release only ends a pad that was held since
            // before bypass.
            if (event.isPad)
            {
                if (velocity == 0)
                    releasePadWhileBypassed (juce::jlimit (0, 7, (int) event.number));
                return;
            }
            if (velocity > 0)
                scheduler.noteOnThru (0, keyboardInputChannel, event.number, velocity, timing.outChannel);
            else
                releaseKeyWhileBypassed (0, keyboardInputChannel, event.number);
            return;
        }
        // A copy of the settings lets a pad force Pads mode and its own padBase without touching
        // the block's settings.
        auto used = settings;
        int channel = keyboardInputChannel;
        int note = event.number;
        if (event.isPad)
        {
            const int pad = juce::jlimit (0, 7, (int) event.number);
            used.mode = toInt (HarmonyMode::Pads);
            channel = padInputChannel;
            // A release ends the chord its press started, even when padBase moved while it was held.
            if (velocity > 0)
                padPressBase[pad] = used.padBase;
            else if (padPressBase[pad] >= 0)
                used.padBase = std::exchange (padPressBase[pad], -1);
            // With padBase 48, pad 3 plays note 51. A release whose press stored base 48 still
            // ends 51 after padBase has moved to 60. With no stored base, the release uses the
            // current padBase.
            note = used.padBase + pad;
        }
        if (velocity > 0)
            handleNoteOn (0, channel, note, velocity, used, timing);
        else
            handleNoteOff (0, channel, note, used, timing);
    });
}

void MarivelAudioProcessor::releasePadWhileBypassed (int pad)
{
    // Bypass plays no pads, but a pad held since before it goes up for good, like a key.
    if (padPressBase[pad] >= 0)
        releaseKeyWhileBypassed (0, padInputChannel,
                                 juce::jlimit (0, 127, std::exchange (padPressBase[pad], -1) + pad));
}

void MarivelAudioProcessor::releaseKeyWhileBypassed (int offset, int channel, int note)
{
    // Latch is passed as false so that the key really releases even when latch is on.
    scheduler.noteOff (offset, channel, note, false);
    // Keys released during bypass are up for good: the display and a running learn capture must know.
    analysis.heldKeys[note] = 0;
    releaseLearnKey (note);
}

//==============================================================================
namespace
{
// Decoded form of one MIDI event: offset clamped into the block, status, high-nibble type, 1-based
// channel, and data bytes clamped to 0..127 (0 when absent).
struct WalkedEvent
{
    int offset;
    int status;
    int type;
    int channel;
    int data1;
    int data2;
};

WalkedEvent describe (const juce::MidiMessageMetadata& event, int numSamples)
{
    WalkedEvent e {};
    // Position 600 in a 512-sample block becomes 511; a one-sample replay puts every event at 0.
    e.offset = juce::jlimit (0, juce::jmax (numSamples - 1, 0), event.samplePosition);
    e.status = event.numBytes > 0 ? event.data[0] : 0;
    e.type = e.status & 0xf0;
    // Status 0x93 gives type 0x90 and channel 4.
    e.channel = (e.status & 0x0f) + 1;
    e.data1 = event.numBytes > 1 ? juce::jlimit (0, 127, (int) event.data[1]) : 0;
    e.data2 = event.numBytes > 2 ? juce::jlimit (0, 127, (int) event.data[2]) : 0;
    return e;
}

bool isNoteOn (const juce::MidiMessageMetadata& m, const WalkedEvent& e)
{
    return m.numBytes >= 3 && e.type == 0x90 && e.data2 > 0;
}
bool isNoteOff (const juce::MidiMessageMetadata& m, const WalkedEvent& e)
{
    // A note-on with velocity 0 counts as a note-off, as MIDI allows; fewer than three bytes is
    // neither.
    return m.numBytes >= 3 && (e.type == 0x80 || (e.type == 0x90 && e.data2 == 0));
}
} // namespace

void MarivelAudioProcessor::walkEvent (const juce::MidiMessageMetadata& event, int numSamples,
                                       const ChordSettings& settings, const PlayTiming& timing)
{
    if (event.numBytes <= 0)
        return;
    const auto e = describe (event, numSamples);
    // Absolute sample time, used for aftertouch and for flushing due scheduler events.
    const int64_t t = scheduler.getBlockStart() + e.offset;
    if (isNoteOn (event, e))
        handleNoteOn (e.offset, e.channel, e.data1, e.data2, settings, timing);
    else if (isNoteOff (event, e))
        handleNoteOff (e.offset, e.channel, e.data1, settings, timing);
    else if (event.numBytes >= 3 && e.type == 0xa0)
        scheduler.sendAftertouchForKey (e.channel, e.data1, e.data2, t);
    else
    {
        // Scheduler events due by now go out first, so the pass-through message follows them in
        // time order.
        scheduler.processDueEvents (t);
        passThrough (event, e.offset, timing.outChannel);
    }
}

void MarivelAudioProcessor::walkEventBypassed (const juce::MidiMessageMetadata& event, int numSamples,
                                               const PlayTiming& timing)
{
    if (event.numBytes <= 0)
        return;
    const auto e = describe (event, numSamples);
    if (isNoteOn (event, e))
        scheduler.noteOnThru (e.offset, e.channel, e.data1, e.data2, timing.outChannel);
    else if (isNoteOff (event, e))
        releaseKeyWhileBypassed (e.offset, e.channel, e.data1);
    else
    {
        scheduler.processDueEvents (scheduler.getBlockStart() + e.offset);
        passThrough (event, e.offset, timing.outChannel);
    }
}

void MarivelAudioProcessor::passThrough (const juce::MidiMessageMetadata& event, int offset, int outChannel)
{
    const auto message = shapePassThrough (event.data, event.numBytes, outChannel);
    // Pass-through gives way to the note-offs owed, as new notes do.
    if (message.kind == PassThroughMessage::Kind::shortMessage && scheduler.hasRoomFor (1, message.size))
        outputBudget.addEvent (message.bytes, message.size, offset);
    else if (message.kind == PassThroughMessage::Kind::systemExclusive && scheduler.hasRoomFor (1, event.numBytes))
        outputBudget.addEvent (event.data, event.numBytes, offset);
}

//==============================================================================
// One played key: the chord (struck by the scheduler's ChordPlayer), the chord published for the
// interface, the learn capture and the analysis statistics.
void MarivelAudioProcessor::handleNoteOn (int offset, int channel, int note, int velocity,
                                          const ChordSettings& settings, const PlayTiming& timing)
{
    note = clampNote (note);
    channel = clampChannel (channel);
    // Analysis counts every press, including presses captured while learning.
    recordNoteForAnalysis (true, channel, note, offset);

    // While learning, keys are captured and played through as single notes; no chord is built.
    if (learning.load() != 0)
    {
        learnHeld[note] = 1;
        learnCaptured[note] = 1;
        scheduler.noteOnThru (offset, channel, note, velocity, timing.outChannel);
        return;
    }

    const auto& learned = learnedBuffer.readLatest();
    const auto& pads = padBuffer.readLatest();
    const int64_t t = scheduler.getBlockStart() + offset;
    // Events due at this key's time are played first, then latched chords are released, then
    // whatever this key still holds, before the new chord starts.
    scheduler.processDueEvents (t);
    scheduler.releaseLatchedSlots (t);
    scheduler.releaseKey (channel, note, t);

    ChordResult result;
    // A key that yields no chord plays nothing, publishes nothing and leaves the pad light as it
    // was.
    if (! buildChord (settings, pads, learned, note, scheduler.getPreviousVoicing(), result))
        return;
    LastChordInfo info;
    info.count = scheduler.playChord (t, channel, note, velocity, result, timing, info.notes);
    info.bassNote = result.bassNote;
    info.soundingRootPc = result.soundingRootPc;
    info.rootPc = result.rootPc;
    info.padIndex = result.padIndex;
    info.inputNote = note;
    info.borrowed = result.borrowed;
    // The serial rises with every published chord, so two identical chords still give distinct
    // records.
    info.serial = ++lastChordSerial;
    lastChordBuffer.publish (info);

    if (result.padIndex >= 0)
    {
        lastPadIndex.store (result.padIndex, std::memory_order_relaxed);
        // Channel 15, note 51 gives key 14 * 128 + 51 = 1843, which handleNoteOff matches to
        // unlight the pad.
        litPadKey = (channel - 1) * 128 + note;
    }
}

void MarivelAudioProcessor::handleNoteOff (int offset, int channel, int note, const ChordSettings&,
                                           const PlayTiming& timing)
{
    note = clampNote (note);
    channel = clampChannel (channel);
    recordNoteForAnalysis (false, channel, note, offset);
    // The latch setting is passed to the scheduler along with the release.
    scheduler.noteOff (offset, channel, note, timing.latch);
    // The pad stays lit as long as the key that played it, whatever padBase or mode became meanwhile.
    if (litPadKey == (channel - 1) * 128 + note)
        unlightPad();
    releaseLearnKey (note);
}

void MarivelAudioProcessor::releaseLearnKey (int note)
{
    // Only a key pressed during this learn can finish the capture; the capture ends when the last
    // held key goes up.
    if (learning.load() == 0 || learnHeld[note] == 0)
        return;
    learnHeld[note] = 0;
    for (const auto held : learnHeld)
        if (held != 0)
            return;

    // Collected from low to high, so captured[0] is the lowest note.
    int captured[128];
    int count = 0;
    for (int k = 0; k < 128; ++k)
        if (learnCaptured[k] != 0)
            captured[count++] = k;
    std::fill (std::begin (learnCaptured), std::end (learnCaptured), uint8_t { 0 });
    if (count < 2)
        return; // a single note is no chord: the capture starts afresh

    // At most the eight lowest notes are kept, as intervals above the lowest: keys 60, 64 and 67
    // store 0, 4 and 7.
    count = std::min (count, 8);
    int32_t intervals[8];
    for (int i = 0; i < count; ++i)
        intervals[i] = captured[i] - captured[0];
    // Stored for commitLearnedChord; learning then ends on its own.
    learnCapture.store (intervals, count);
    learning.exchange (0);
}

void MarivelAudioProcessor::recordNoteForAnalysis (bool isOn, int channel, int note, int offset)
{
    const int pc = note % 12;
    auto& onTime = analysis.noteOnTime[channel - 1][note];
    const bool listening = detecting.load() != 0;
    if (isOn)
    {
        // A note counts as bass when no lower key is held on any channel, since heldKeys has one
        // slot per note.
        bool lower = false;
        for (int k = 0; k < note && ! lower; ++k)
            lower = analysis.heldKeys[k] > 0;
        // heldKeys is kept up to date even when not listening, so the bass test and the held mask
        // stay correct once detection starts.
        analysis.heldKeys[note] = 1;
        if (! listening)
            return;
        analysis.pcAccum[pc] += 1.0f;
        if (! lower)
            analysis.bassAccum[pc] += 1.0f;
        onTime = samplePosition + offset;
        analysis.pcWeights[pc].store (analysis.pcAccum[pc], std::memory_order_relaxed);
        analysis.bassWeights[pc].store (analysis.bassAccum[pc], std::memory_order_relaxed);
        analysis.changeCount.fetch_add (1);
        return;
    }

    analysis.heldKeys[note] = 0;
    if (onTime >= 0 && listening)
    {
        // Held time in seconds, capped at 4, adds half a point: a note held 1 s adds 0.5, one held
        // 10 s adds 2. Bass weights gain nothing from duration.
        const double held = static_cast<double> (samplePosition + offset - onTime) / sampleRate;
        analysis.pcAccum[pc] += 0.5f * static_cast<float> (juce::jlimit (0.0, 4.0, held));
        analysis.pcWeights[pc].store (analysis.pcAccum[pc], std::memory_order_relaxed);
    }
    onTime = -1;
}

//==============================================================================
void MarivelAudioProcessor::finishBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int numSamples)
{
    // Everything due up to the block's last sample is played before slots are freed and the output
    // budget is detached.
    scheduler.processDueEvents (scheduler.getBlockStart() + numSamples - 1);
    scheduler.freeFinishedSlots();
    scheduler.detachOutput();

    uint32_t sounding[4];
    scheduler.getSoundingMask (sounding);
    uint32_t held[4] = {};
    // Each of the four words holds 32 notes; note 60 sets bit 28 of word 1.
    for (int k = 0; k < 128; ++k)
        if (analysis.heldKeys[k] > 0)
            held[k / 32] |= 1u << (k % 32);
    for (int w = 0; w < 4; ++w)
    {
        soundingNoteMask[w].store (sounding[w], std::memory_order_relaxed);
        heldNoteMask[w].store (held[w], std::memory_order_relaxed);
    }

    deliverToHost (midi);

    const bool preview = blockParameters.isOn (ParamIndex::preview);
    if (preview)
        renderPreview (buffer, numSamples);
    else if (wasPreview)
        previewSynth.reset();
    // samplePosition advances only here, so scheduler times run on across processed and bypassed
    // blocks; zero-length blocks do not advance it.
    samplePosition += numSamples;
    wasPreview = preview;
}

void MarivelAudioProcessor::deliverToHost (juce::MidiBuffer& midi)
{
    // A host's buffer may be far smaller than a block's output (the VST3 wrapper reserves 2 KiB). The
    // first time a buffer shows up that is not one this processor has grown, it trades storage with
    // the spare reserved in prepareToPlay; a host that keeps its buffer, as the wrapper does, keeps
    // the room from then on, and the copy below never grows it.
    const bool grown = grantedHostStorage != nullptr && midi.data.begin() == grantedHostStorage;
    // Once the spare has been traded and not yet reserved again, the host's own buffer is used as
    // it is.
    if (! grown && spareHostMidiReady)
    {
        midi.swapWith (spareHostMidi);
        spareHostMidiReady = false;
        grantedHostStorage = midi.data.begin();
    }
    // After a trade the spare holds the events the host sent this block, so it is emptied.
    spareHostMidi.clear();

    // Every output event already lies inside the block, so the host gets the bytes as they are.
    midi.clear();
    midi.data.addArray (outputMidi.data.begin(), outputMidi.data.size());
}

void MarivelAudioProcessor::renderPreview (juce::AudioBuffer<float>& buffer, int numSamples)
{
    if (buffer.getNumChannels() < 1)
        return;
    float* left = buffer.getWritePointer (0);
    float* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;
    previewSynth.setLevel (blockParameters.get (ParamIndex::previewLevel));
    int position = 0;
    // Audio is rendered up to each event's position before the event is applied, so a note-on at
    // sample 100 first renders samples 0..99 with the old voices.
    for (const auto event : outputMidi)
    {
        const int p = juce::jlimit (0, numSamples, event.samplePosition);
        previewSynth.renderVoices (left, right, position, p - position);
        position = p;
        previewSynth.handleMidi (event.data, event.numBytes);
    }
    // Renders what remains after the last event; right is null on a mono output.
    previewSynth.renderVoices (left, right, position, numSamples - position);
}

//==============================================================================
bool MarivelAudioProcessor::pushUiNote (int number, int velocity, bool isPad)
{
    // The queued note is applied by the next block's drainUiNotes.
    return uiNotes.push (number, velocity, isPad);
}

void MarivelAudioProcessor::requestLearnToggle()
{
    // Asks for 2 (stop) while learning and 1 (start) otherwise; handleRequests acts on it at the
    // next block.
    learnRequest.exchange (learning.load() != 0 ? 2 : 1);
}

void MarivelAudioProcessor::requestPanic()
{
    panicRequest.exchange (1);
}

void MarivelAudioProcessor::setDetecting (bool shouldDetect)
{
    if (shouldDetect)
    {
        // The reset flag makes the next block clear the old statistics at its start.
        detectReset.exchange (1);
        detecting.exchange (1);
    }
    else
    {
        detecting.exchange (0);
    }
}

void MarivelAudioProcessor::markStateChanged()
{
    stateChanged.exchange (1);
}

//==============================================================================
void MarivelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    state.writeHostState (destData);
}

void MarivelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = PluginState::readHostState (data, sizeInBytes);
    // Data that cannot be read leaves all state as it was.
    if (xml == nullptr)
        return;

    // The lock is held while the tree is applied and the factory preset index is synced;
    // markStateChanged then makes the next block stop all notes.
    const juce::ScopedLock lock (state.getLock());
    state.applyStateTree (treeFromXml (*xml), false);
    presetStore.syncFactoryIndexWithState();
    markStateChanged();
}

juce::ValueTree MarivelAudioProcessor::createStateTree()
{
    return state.createStateTree();
}

juce::ValueTree MarivelAudioProcessor::createPresetTree()
{
    return state.createPresetTree();
}

void MarivelAudioProcessor::applyStateTree (const juce::ValueTree& tree, bool isUserPreset)
{
    state.applyStateTree (tree, isUserPreset);
}

void MarivelAudioProcessor::setPads (const PadSet& pads)
{
    state.setPads (pads);
}

void MarivelAudioProcessor::setPad (int index, const PadSlot& pad)
{
    state.setPad (index, pad);
}

void MarivelAudioProcessor::setLearnedShape (const LearnedShape& shape)
{
    state.setLearnedShape (shape);
}

PadSet MarivelAudioProcessor::getCurrentPads() const
{
    return state.getCurrentPads();
}

LearnedShape MarivelAudioProcessor::getCurrentLearned() const
{
    return state.getCurrentLearned();
}

void MarivelAudioProcessor::regeneratePads (uint32_t seed)
{
    state.regeneratePads (seed);
}

void MarivelAudioProcessor::commitLearnedChord()
{
    // Hands the interval shape last stored by releaseLearnKey to the state.
    state.commitLearnedChord (learnCapture);
}

//==============================================================================
juce::File MarivelAudioProcessor::getMidiExportFolder() const
{
    return midiExportFolder();
}

ExportTiming MarivelAudioProcessor::getExportTiming (int bars) const
{
    // Uses the tempo stored by the last processed block.
    return makeExportTiming (readParameters(), hostBpm.load (std::memory_order_relaxed), bars);
}

bool MarivelAudioProcessor::exportProgressionMidi (const juce::File& file, int bars) const
{
    // The clip is built from the current parameters, pads and learned shape taken from the state.
    return writeProgressionClip (file, getChordSettings(), getCurrentPads(), getCurrentLearned(),
                                 getExportTiming (bars));
}

//==============================================================================
void MarivelAudioProcessor::getSoundingNoteMask (uint32_t out[4]) const
{
    // Each word is loaded on its own with relaxed order, so words published by different blocks
    // may mix.
    for (int w = 0; w < 4; ++w)
        out[w] = soundingNoteMask[w].load (std::memory_order_relaxed);
}

void MarivelAudioProcessor::getHeldNoteMask (uint32_t out[4]) const
{
    for (int w = 0; w < 4; ++w)
        out[w] = heldNoteMask[w].load (std::memory_order_relaxed);
}

void MarivelAudioProcessor::getAnalysisWeights (float pc[12], float bass[12]) const
{
    for (int i = 0; i < 12; ++i)
    {
        pc[i] = analysis.pcWeights[i].load (std::memory_order_relaxed);
        bass[i] = analysis.bassWeights[i].load (std::memory_order_relaxed);
    }
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The plugin wrapper takes ownership of the returned processor.
    return new MarivelAudioProcessor();
}
