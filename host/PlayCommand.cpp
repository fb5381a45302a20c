/*
 * Runs the play command. It parses the options, loads the plug-in, reads the MIDI file and applies
 * --set assignments. It then renders the file's events through the plug-in block by block, prints
 * what went in and came out, and writes any requested MIDI, WAV and state files. Assignments are
 * applied after loading and before rendering. The rendering, the summary and the written MIDI file
 * all use one tempo: the forced --bpm when given, else the file's first tempo. Each failure
 * returns through fail with its message, and option errors use exit code 2.
 */
#include "ChordSummary.h"
#include "Commands.h"
#include "HostSession.h"
#include "MidiFileIO.h"
#include "SequenceRenderer.h"

#include <cmath>
#include <iostream>

namespace
{
struct PlayOptions
{
    juce::String pluginPath, midiPath, outMidiPath, outWavPath, outStatePath;
    int blockSize = 512;
    double sampleRate = 48000.0;
    double bpm = 0.0; // 0: the file's tempo
    juce::StringArray assignments;
    bool stopped = false;
};

// Returns an empty string when the options parse, else what is wrong.
juce::String parseOptions (const juce::StringArray& args, PlayOptions& options)
{
    // Options are registered against the fields they fill before parse runs; whatever parse does
    // not take comes back in positional.
    CommandOptions reader;
    reader.flag ("--stopped", options.stopped);
    reader.assignments ("--set", options.assignments);
    reader.text ("--out-midi", options.outMidiPath, "--out-midi needs a file name");
    reader.text ("--out-wav", options.outWavPath, "--out-wav needs a file name");
    reader.text ("--out-state", options.outStatePath, "--out-state needs a file name");
    reader.positiveNumber ("--block", options.blockSize);
    reader.positiveNumber ("--rate", options.sampleRate);
    reader.positiveNumber ("--bpm", options.bpm);

    juce::StringArray positional;
    const auto problem = reader.parse (args, positional);

    if (problem.isNotEmpty())
        return problem;

    if (positional.size() != 2)
        return "play needs a plug-in and a MIDI file";

    // Checked here as well, so a block size below 1 never reaches the renderer.
    if (options.blockSize < 1)
        return "--block needs at least 1 sample";

    options.pluginPath = positional[0];
    options.midiPath = positional[1];
    return {};
}

// Counts input note-ons; the overload below counts rendered ones. isNoteOn leaves out velocity-0
// note-ons by default, so they are not counted.
int countNoteOns (const juce::MidiMessageSequence& sequence)
{
    int count = 0;

    for (auto* holder : sequence)
        count += holder->message.isNoteOn() ? 1 : 0;

    return count;
}

int countNoteOns (const std::vector<TimedMidiMessage>& messages)
{
    int count = 0;

    for (const auto& timed : messages)
        count += timed.message.isNoteOn() ? 1 : 0;

    return count;
}

// Assumes four beats per bar. At 120 BPM and 48000 Hz, sample 144000 is 3 s = 6 beats, so bar
// floor(6 / 4) + 1 = 2 and beat floor(6 mod 4) + 1 = 3.
juce::String positionText (juce::int64 sample, double sampleRate, double bpm)
{
    const auto seconds = (double) sample / sampleRate;
    const auto beats = seconds * bpm / 60.0;
    const auto bar = (int) std::floor (beats / 4.0) + 1;
    const auto beat = (int) std::floor (std::fmod (beats, 4.0)) + 1;
    return juce::String (seconds, 3).paddedLeft (' ', 8) + " s  bar " + juce::String (bar).paddedLeft (' ', 3)
         + " beat " + juce::String (beat);
}

void printSummary (const PlayOptions& options, const MidiFileContents& contents, const juce::MidiMessageSequence& input,
                   const RenderResult& result, double bpm)
{
    // The input length is the file's last event in seconds; the rendered length comes from the
    // sample count, so it includes the tail.
    std::cout << "Input: " << input.getNumEvents() << " events, " << countNoteOns (input) << " notes, "
              << juce::String (contents.events.getEndTime(), 2) << " s at " << bpm << " BPM, transport "
              << (options.stopped ? "stopped" : "playing") << "\n"
              << "Rendered: " << juce::String ((double) result.numSamples / options.sampleRate, 2) << " s at "
              << options.sampleRate << " Hz in " << result.numBlocks << " blocks of " << options.blockSize
              << " samples\n"
              << "Output: " << result.midi.size() << " events, " << countNoteOns (result.midi) << " notes made\n";

    const auto lines = summariseChords (input, result.midi);

    if (! lines.empty())
        std::cout << "Chords (played -> out):\n";

    for (const auto& line : lines)
        std::cout << positionText (line.samplePosition, options.sampleRate, bpm) << "  " << noteNames (line.inputNotes)
                  << " -> " << (line.outputNotes.empty() ? juce::String ("(nothing)") : noteNames (line.outputNotes))
                  << "\n";
}

juce::Result applyAssignments (HostSession& session, const juce::StringArray& assignments)
{
    for (const auto& assignment : assignments)
    {
        const auto result = session.setParameterFromAssignment (assignment);

        if (result.failed())
            return result;

        // The parameter id is the text before the first '='. It is looked up again to print the
        // parameter's name and its value as the plug-in now shows it.
        const auto id = assignment.upToFirstOccurrenceOf ("=", false, false);
        std::cout << "Set " << session.findParameter (id)->getName (256) << " = " << session.getParameterText (id)
                  << "\n";
    }

    return juce::Result::ok();
}

juce::Result writeState (const PlayOptions& options, HostSession& session)
{
    // Without --out-state nothing is written and the run still succeeds.
    if (options.outStatePath.isEmpty())
        return juce::Result::ok();

    const auto file = fileFromArgument (options.outStatePath);
    const auto state = session.saveState();

    // replaceWithData replaces any existing file with the saved state bytes.
    if (! file.replaceWithData (state.getData(), state.getSize()))
        return juce::Result::fail ("Could not write " + file.getFullPathName());

    std::cout << "Wrote " << file.getFullPathName() << "\n";
    return juce::Result::ok();
}

juce::Result writeOutputs (const PlayOptions& options, const RenderResult& result, double bpm)
{
    // MIDI is written before WAV, and a failed MIDI write returns before the WAV file is tried.
    if (options.outMidiPath.isNotEmpty())
    {
        const auto file = fileFromArgument (options.outMidiPath);
        const auto written = writeMidiFile (file, result.midi, options.sampleRate, bpm);

        if (written.failed())
            return written;

        std::cout << "Wrote " << file.getFullPathName() << "\n";
    }

    if (options.outWavPath.isNotEmpty())
    {
        const auto file = fileFromArgument (options.outWavPath);
        const auto written = writeWavFile (file, result.audio, options.sampleRate);

        if (written.failed())
            return written;

        std::cout << "Wrote " << file.getFullPathName() << "\n";
    }

    return juce::Result::ok();
}
} // namespace

int runPlayCommand (const juce::StringArray& args)
{
    PlayOptions options;
    const auto problem = parseOptions (args, options);

    if (problem.isNotEmpty())
        return fail (problem, 2);

    HostSession session;
    const auto loaded = session.load (fileFromArgument (options.pluginPath));

    if (loaded.failed())
        return fail (loaded.getErrorMessage());

    MidiFileContents contents;
    const auto read = readMidiFile (fileFromArgument (options.midiPath), options.bpm, contents);

    if (read.failed())
        return fail (read.getErrorMessage());

    const auto assigned = applyAssignments (session, options.assignments);

    if (assigned.failed())
        return fail (assigned.getErrorMessage());

    // The file's tempo is used when no --bpm is forced; readMidiFile leaves it at 120 when the
    // file has none.
    const auto bpm = options.bpm > 0.0 ? options.bpm : contents.tempoBpm;
    const auto identity = session.getIdentity();
    std::cout << "Plug-in: " << identity.name << " " << identity.version << " (" << identity.vendor << ")\n";

    RenderOptions render;
    render.sampleRate = options.sampleRate;
    // A single size, so every block of the run has the same length.
    render.blockSizes = { options.blockSize };
    render.transport.playing = ! options.stopped;
    render.transport.bpm = bpm;
    render.tailSamples = (juce::int64) options.sampleRate; // a second for releases and the preview's tail

    // The renderer takes sample positions, so the file's seconds are converted at the run's rate.
    const auto input = secondsToSamples (contents.events, options.sampleRate);
    const auto result = renderSequence (session, input, render);

    if (result.status.failed())
        return fail (result.status.getErrorMessage());

    printSummary (options, contents, input, result, bpm);

    // Outputs are written only after a successful render, and the state only after the outputs, so
    // a failed write also skips the state file.
    const auto written = writeOutputs (options, result, bpm);

    if (written.failed())
        return fail (written.getErrorMessage());

    const auto stateWritten = writeState (options, session);
    return stateWritten.wasOk() ? 0 : fail (stateWritten.getErrorMessage());
}
