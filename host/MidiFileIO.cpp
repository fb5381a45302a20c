/*
 * Moves MIDI between standard MIDI files and the host's two timelines. Reading turns a file into
 * one time-sorted sequence of non-meta events with timestamps in seconds. Writing turns
 * sample-positioned messages into a single-track file of ticks at one fixed tempo. When reading,
 * every track's ticks are either placed at a forced tempo or converted through the file's own
 * tempo map by JUCE; the tracks are then merged and note-ons are paired with their note-offs. A
 * WAV writer for rendered audio sits alongside.
 */
#include "MidiFileIO.h"

namespace
{
// Tick resolution of every written file; the tick conversion in writeMidiFile and the file header
// both use it, so the two always agree.
constexpr int ticksPerQuarterNote = 960;

// found reports whether the file has any tempo event, because the 120 returned without one is only
// a default. A first tempo of 0.5 s per quarter note gives 60 / 0.5 = 120 BPM; a non-positive
// length falls back to 120 rather than being divided by.
double firstTempo (const juce::MidiFile& midiFile, bool& found)
{
    juce::MidiMessageSequence tempos;
    midiFile.findAllTempoEvents (tempos);
    found = tempos.getNumEvents() > 0;

    if (! found)
        return 120.0;

    const auto secondsPerQuarter = tempos.getEventPointer (0)->message.getTempoSecondsPerQuarterNote();
    return secondsPerQuarter > 0.0 ? 60.0 / secondsPerQuarter : 120.0;
}

// 4/4 with the usual 24 clocks per click and 8 32nds per quarter note; JUCE's own helper writes
// other values there.
juce::MidiMessage fourFourTimeSignature()
{
    const juce::uint8 bytes[] = { 0xff, 0x58, 0x04, 4, 2, 24, 8 };
    return juce::MidiMessage (bytes, (int) sizeof (bytes), 0.0);
}

// Ticks to seconds at one fixed tempo.
void placeAtTempo (juce::MidiFile& midiFile, double bpm)
{
    // Valid only for tick-based files, where the time format is ticks per quarter note: at 90 BPM
    // and 480 ticks one tick is 60 / 90 / 480 ≈ 0.00139 s, so tick 960 lands at 1.333 s.
    const auto secondsPerTick = 60.0 / bpm / (double) midiFile.getTimeFormat();

    for (int t = 0; t < midiFile.getNumTracks(); ++t)
        for (auto* holder : *midiFile.getTrack (t))
            holder->message.setTimeStamp (holder->message.getTimeStamp() * secondsPerTick);
}
} // namespace

juce::Result readMidiFile (const juce::File& file, double forcedBpm, MidiFileContents& contents)
{
    if (! file.existsAsFile())
        return juce::Result::fail ("No MIDI file at " + file.getFullPathName());

    juce::FileInputStream stream (file);
    juce::MidiFile midiFile;

    if (! stream.openedOk() || ! midiFile.readFrom (stream))
        return juce::Result::fail ("Not a readable standard MIDI file: " + file.getFullPathName());

    // Cleared only after a successful parse, so a failed read leaves the caller's contents as they
    // were.
    contents = {};
    // The file's tempo is reported even when forcedBpm overrides it for placing the events.
    contents.tempoBpm = firstTempo (midiFile, contents.hasTempo);
    contents.numTracks = midiFile.getNumTracks();

    // SMPTE-timed files have no beats to place, so they keep their own times.
    if (forcedBpm > 0.0 && midiFile.getTimeFormat() > 0)
        placeAtTempo (midiFile, forcedBpm);
    else
        midiFile.convertTimestampTicksToSeconds();

    // Meta events are dropped; every other event from every track goes into one sequence.
    for (int t = 0; t < midiFile.getNumTracks(); ++t)
        for (auto* holder : *midiFile.getTrack (t))
            if (! holder->message.isMetaEvent())
                contents.events.addEvent (holder->message);

    // Sorting merges the tracks into time order. Pairing comes afterwards so that each note-on is
    // linked to its note-off in the merged sequence.
    contents.events.sort();
    contents.events.updateMatchedPairs();
    return juce::Result::ok();
}

juce::Result writeMidiFile (const juce::File& file, const std::vector<TimedMidiMessage>& messages, double sampleRate,
                            double bpm)
{
    // At 120 BPM and 48000 Hz: 120 / 60 / 48000 * 960 = 0.04 ticks per sample, so sample 48000 is
    // written at tick 1920, two quarter notes in.
    const auto ticksPerSample = bpm / 60.0 / sampleRate * ticksPerQuarterNote;
    juce::MidiMessageSequence track;

    // Tempo meta events hold microseconds per quarter note: 120 BPM gives 500000.
    auto tempo = juce::MidiMessage::tempoMetaEvent (juce::roundToInt (60000000.0 / bpm));
    tempo.setTimeStamp (0.0);
    track.addEvent (tempo);
    track.addEvent (fourFourTimeSignature());

    for (const auto& timed : messages)
    {
        auto message = timed.message;
        // Rounded to whole ticks, so messages closer together than one tick can end up on the same
        // tick.
        message.setTimeStamp (std::round ((double) timed.samplePosition * ticksPerSample));
        track.addEvent (message);
    }

    // End of track goes at the latest timestamp in the track, so it is the final event.
    track.updateMatchedPairs();
    auto end = juce::MidiMessage::endOfTrack();
    end.setTimeStamp (track.getEndTime());
    track.addEvent (end);

    juce::MidiFile midiFile;
    midiFile.setTicksPerQuarterNote (ticksPerQuarterNote);
    midiFile.addTrack (track);

    // Deleted first because FileOutputStream appends to an existing file instead of replacing it.
    file.deleteFile();
    juce::FileOutputStream stream (file);

    if (! stream.openedOk() || ! midiFile.writeTo (stream, 1))
        return juce::Result::fail ("Could not write " + file.getFullPathName());

    return juce::Result::ok();
}

juce::Result writeWavFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    file.deleteFile();
    // Held by the unique_ptr until the writer exists, so the stream is freed on the early returns.
    auto stream = std::make_unique<juce::FileOutputStream> (file);

    if (! stream->openedOk())
        return juce::Result::fail ("Could not write " + file.getFullPathName());

    // Writes 24-bit samples, one channel per buffer channel, with no metadata and quality index 0.
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), 24, {}, 0));

    if (writer == nullptr)
        return juce::Result::fail ("Could not write WAV data to " + file.getFullPathName());

    stream.release(); // the writer owns it now

    if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
        return juce::Result::fail ("Could not write WAV data to " + file.getFullPathName());

    return juce::Result::ok();
}
