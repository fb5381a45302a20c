// What the processor does with one played key: the chord (struck by the scheduler's ChordPlayer), the
// chord published for the interface, the learn capture and the analysis statistics.

#include "PluginProcessor.h"

#include "ChordBuilder.h"
#include "SettingsFromParameters.h"

namespace
{
// Keeps the note within 0..127 so that it can index the 128-entry key arrays used below.
int clampNote (int note)
{
    return juce::jlimit (0, 127, note);
}

// Keeps the channel within 1..16 so that channel - 1 indexes the 16 per-channel rows and pad keys.
int clampChannel (int channel)
{
    return juce::jlimit (1, 16, channel);
}
} // namespace

ChordSettings MarivelAudioProcessor::getChordSettings() const
{
    return getChordSettings (readParameters());
}

ChordSettings MarivelAudioProcessor::getChordSettings (const ParameterSnapshot& p)
{
    return chordSettingsFrom (p);
}

void MarivelAudioProcessor::handleNoteOn (int offset, int channel, int note, int velocity,
                                          const ChordSettings& settings, const PlayTiming& timing)
{
    note = clampNote (note);
    channel = clampChannel (channel);
    recordNoteForAnalysis (true, channel, note, offset);

    // While learning, the key is only marked as held and captured and is passed through unchanged;
    // no chord is built.
    if (learning.load() != 0)
    {
        learnHeld[note] = 1;
        learnCaptured[note] = 1;
        scheduler.noteOnThru (offset, channel, note, velocity, timing.outChannel);
        return;
    }

    const auto& learned = learnedBuffer.readLatest();
    const auto& pads = padBuffer.readLatest();
    // t is the note's absolute sample time. Events due by t are handled first, then latched slots
    // and this key are released, all before the new chord is built.
    const int64_t t = scheduler.getBlockStart() + offset;
    scheduler.processDueEvents (t);
    scheduler.releaseLatchedSlots (t);
    scheduler.releaseKey (channel, note, t);

    ChordResult result;
    // When no chord comes out, nothing is published and the lit pad stays as it was.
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
    // The serial grows with every published chord, so a reader can tell a new chord from a repeat
    // of the same notes.
    info.serial = ++lastChordSerial;
    lastChordBuffer.publish (info);

    if (result.padIndex >= 0)
    {
        lastPadIndex.store (result.padIndex, std::memory_order_relaxed);
        // Gives one number per channel and key: channel 2, note 60 gives 188, and all 16 × 128
        // keys get distinct values.
        litPadKey = (channel - 1) * 128 + note;
    }
}

void MarivelAudioProcessor::handleNoteOff (int offset, int channel, int note, const ChordSettings&,
                                           const PlayTiming& timing)
{
    note = clampNote (note);
    channel = clampChannel (channel);
    recordNoteForAnalysis (false, channel, note, offset);
    scheduler.noteOff (offset, channel, note, timing.latch);
    // The pad stays lit as long as the key that played it, whatever padBase or mode became meanwhile.
    if (litPadKey == (channel - 1) * 128 + note)
        unlightPad();
    releaseLearnKey (note);
}

void MarivelAudioProcessor::releaseLearnKey (int note)
{
    // Nothing is stored until the last held key of the capture is released.
    if (learning.load() == 0 || learnHeld[note] == 0)
        return;
    learnHeld[note] = 0;
    for (const auto held : learnHeld)
        if (held != 0)
            return;

    // Captured keys are gathered in ascending order, so captured[0] is the lowest.
    int captured[128];
    int count = 0;
    for (int k = 0; k < 128; ++k)
        if (learnCaptured[k] != 0)
            captured[count++] = k;
    std::fill (std::begin (learnCaptured), std::end (learnCaptured), uint8_t { 0 });
    if (count < 2)
        return; // a single note is no chord: the capture starts afresh

    // At most the 8 lowest notes are kept, as intervals from the lowest: notes 60, 64 and 67 give
    // 0, 4 and 7.
    count = std::min (count, 8);
    int32_t intervals[8];
    for (int i = 0; i < count; ++i)
        intervals[i] = captured[i] - captured[0];
    learnCapture.store (intervals, count);
    // Storing the shape also ends learning, so the next note-on plays chords again.
    learning.exchange (0);
}

void MarivelAudioProcessor::recordNoteForAnalysis (bool isOn, int channel, int note, int offset)
{
    const int pc = note % 12;
    auto& onTime = analysis.noteOnTime[channel - 1][note];
    const bool listening = detecting.load() != 0;
    if (isOn)
    {
        // A note counts towards the bass only when no lower key is held on any channel.
        bool lower = false;
        for (int k = 0; k < note && ! lower; ++k)
            lower = analysis.heldKeys[k] > 0;
        // Held keys are tracked even when not listening, so bass detection is right as soon as
        // listening starts.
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
        // Held time adds half its seconds, capped at 4 s: a 1.5 s hold adds 0.75, and any hold
        // past 4 s adds 2.
        const double held = static_cast<double> (samplePosition + offset - onTime) / sampleRate;
        analysis.pcAccum[pc] += 0.5f * static_cast<float> (juce::jlimit (0.0, 4.0, held));
        analysis.pcWeights[pc].store (analysis.pcAccum[pc], std::memory_order_relaxed);
    }
    // -1 marks that there is no timed note-on, so a repeated note-off adds nothing.
    onTime = -1;
}
