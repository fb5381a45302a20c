#include "Commands.h"
#include "EditorWindow.h"
#include "HostSession.h"
#include "MidiFileIO.h"
#include "ProcessCpuTime.h"
#include "RealTimeStream.h"
#include "SequenceRenderer.h"
#include "WindowCapture.h"

#include <cmath>
#include <iostream>
#include <memory>

namespace
{
struct EditorOptions
{
    juce::String pluginPath, pngPath;
    int width = 0;                         // 0: the size the editor opens at
    int forcedWidth = 0, forcedHeight = 0; // 0: the plug-in's constraints decide the size
    double seconds = 1.5;                  // how long the window runs (ticks) before the picture
    double cpuSeconds = 0.0;               // 0: no CPU measurement
    bool baseline = false;                 // measure an empty window of the same size instead of the editor
    juce::StringArray assignments;
    juce::Array<int> heldNotes; // note-ons on channel 1 played before the window opens, never released
    juce::String streamPath;    // a MIDI file looped through the plug-in in real time while the window runs
    int blockSize = 512;
    double sampleRate = 48000.0;
};

// "38,41" -> { 38, 41 }; false unless every item is a note number 0..127.
bool readNoteList (const juce::String& text, juce::Array<int>& notes)
{
    for (const auto& item : juce::StringArray::fromTokens (text, ",", ""))
    {
        if (item.isEmpty() || ! item.containsOnly ("0123456789") || item.getIntValue() > 127)
            return false;
        notes.add (item.getIntValue());
    }
    return ! notes.isEmpty();
}

// "1200x866" -> 1200, 866; false unless both are whole numbers from 1 to 16384.
bool readSize (const juce::String& text, int& width, int& height)
{
    const auto parts = juce::StringArray::fromTokens (text, "x", "");
    const auto isDimension = [] (const juce::String& part) {
        return part.isNotEmpty() && part.length() <= 5 && part.containsOnly ("0123456789") && part.getIntValue() >= 1
            && part.getIntValue() <= 16384;
    };

    if (parts.size() != 2 || ! isDimension (parts[0]) || ! isDimension (parts[1]))
        return false;

    width = parts[0].getIntValue();
    height = parts[1].getIntValue();
    return true;
}

// Returns an empty string when the options parse, else what is wrong.
juce::String parseOptions (const juce::StringArray& args, EditorOptions& options)
{
    CommandOptions reader;
    reader.text ("--png", options.pngPath, "--png needs a file name");
    reader.text ("--play", options.streamPath, "--play needs a MIDI file");
    reader.value (
        "--hold", [&options] (const juce::String& text) { return readNoteList (text, options.heldNotes); },
        "--hold needs note numbers such as 38,41");
    reader.value (
        "--size",
        [&options] (const juce::String& text) { return readSize (text, options.forcedWidth, options.forcedHeight); },
        "--size needs a width and height such as 1200x866");
    reader.flag ("--baseline", options.baseline);
    reader.assignments ("--set", options.assignments);
    reader.positiveNumber ("--width", options.width);
    reader.positiveNumber ("--seconds", options.seconds);
    reader.positiveNumber ("--cpu", options.cpuSeconds);
    reader.positiveNumber ("--block", options.blockSize);
    reader.positiveNumber ("--rate", options.sampleRate);

    juce::StringArray positional;
    const auto problem = reader.parse (args, positional);

    if (problem.isNotEmpty())
        return problem;

    if (positional.size() != 1)
        return "editor needs one plug-in path";

    if (options.pngPath.isNotEmpty() && ! canCaptureWindows())
        return "--png is not available on this platform";
    if (options.width > 0 && options.forcedWidth > 0)
        return "--width and --size do not go together";
    if (options.blockSize < 1)
        return "--block needs at least 1 sample";

    options.pluginPath = positional[0];
    return {};
}

// The stream to loop: the file's events in samples, one pass ending on the block after its last event.
juce::Result loadStream (const EditorOptions& options, juce::MidiMessageSequence& events, juce::int64& loopSamples)
{
    MidiFileContents contents;
    const auto read = readMidiFile (fileFromArgument (options.streamPath), 0.0, contents);

    if (read.failed())
        return read;

    if (contents.events.getNumEvents() == 0)
        return juce::Result::fail (options.streamPath + " holds no events to play");

    events = secondsToSamples (contents.events, options.sampleRate);
    const auto last = (juce::int64) std::llround (events.getEndTime());
    loopSamples = (last / options.blockSize + 1) * options.blockSize;
    return juce::Result::ok();
}

// Lets the window live (ticks, repaints, host messages) for the given time.
void runFor (double seconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (juce::roundToInt (seconds * 1000.0));
}

// CPU time of the whole process over wall time, in percent of one core. It runs the framework's
// blocking event loop, as a DAW's would, rather than runFor's polling one (which wakes every
// millisecond and would be measured too). The loop cannot be restarted afterwards: call it last.
double measureCpuPercent (double seconds)
{
    struct Stopper : juce::Timer
    {
        void timerCallback() override
        {
            stopTimer();
            juce::MessageManager::getInstance()->stopDispatchLoop();
        }
    } stopper;

    const auto cpuStart = processCpuSeconds();
    const auto wallStart = juce::Time::getMillisecondCounterHiRes();
    stopper.startTimer (juce::roundToInt (seconds * 1000.0));
    juce::MessageManager::getInstance()->runDispatchLoop();
    const auto wall = (juce::Time::getMillisecondCounterHiRes() - wallStart) * 0.001;
    return wall > 0.0 ? 100.0 * (processCpuSeconds() - cpuStart) / wall : 0.0;
}

// Pixels still at the black that the host's window and the framework's view holders paint where a
// plug-in draws nothing.
int countUnpaintedPixels (const juce::Image& image)
{
    int count = 0;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if ((pixels.getPixelColour (x, y).getARGB() & 0xffffffu) == 0)
                ++count;

    return count;
}

int saveCapture (const EditorWindow& window, const juce::String& path)
{
    const auto image = captureXWindow (window.getNativeWindow());

    if (! image.isValid())
        return fail ("could not grab the window's pixels (is there an X display?)");

    const auto file = fileFromArgument (path);
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;

    if (! out.openedOk() || ! png.writeImageToStream (image, out))
        return fail ("could not write " + file.getFullPathName());

    std::cout << "PNG: " << file.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")\n"
              << "Unpainted: " << countUnpaintedPixels (image) << " pixels left at the host's black\n";
    return 0;
}

// The host's own share: the same loop with an empty top-level window of the editor's size (the plug-in
// loaded, its editor not opened).
int runBaseline (const EditorOptions& options)
{
    struct Empty : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    } window;

    installQuietXErrorHandler();
    movePointerToScreenCorner();
    const auto width = options.width > 0 ? options.width : 1000;
    window.setOpaque (true);
    window.setSize (width, juce::roundToInt (width * 0.47));
    window.addToDesktop (0);
    window.setVisible (true);
    runFor (options.seconds);
    std::cout << "CPU: " << juce::String (measureCpuPercent (options.cpuSeconds), 2) << " % of one core over "
              << juce::String (options.cpuSeconds, 1) << " s (empty window, no editor: the host's own share)\n";
    return 0;
}

int runWindow (HostSession& session, const EditorOptions& options)
{
    if (options.baseline)
        return options.cpuSeconds > 0.0 ? runBaseline (options) : fail ("--baseline goes with --cpu", 2);

    installQuietXErrorHandler();
    movePointerToScreenCorner();
    EditorWindow window (*session.getInstance());
    installQuietXErrorHandler();

    if (! window.isOpen())
        return fail ("the plug-in gave no editor");

    if (options.width > 0)
        window.requestWidth (options.width);

    if (options.forcedWidth > 0)
        window.forceSize (options.forcedWidth, options.forcedHeight);

    runFor (options.seconds);
    const auto bounds = window.getEditorBounds();
    std::cout << "Editor: " << bounds.getWidth() << " x " << bounds.getHeight()
              << (options.forcedWidth > 0 ? " (set without asking the plug-in)" : "") << "\n";
    int result = options.pngPath.isNotEmpty() ? saveCapture (window, options.pngPath) : 0;

    if (result == 0 && options.cpuSeconds > 0.0)
        std::cout << "CPU: " << juce::String (measureCpuPercent (options.cpuSeconds), 2) << " % of one core over "
                  << juce::String (options.cpuSeconds, 1)
                  << (options.streamPath.isNotEmpty() ? " s (window open, the stream playing, pointer away)\n"
                                                      : " s (idle window, pointer away)\n");

    return result;
}
} // namespace

int runEditorCommand (const juce::StringArray& args)
{
    EditorOptions options;
    const auto problem = parseOptions (args, options);

    if (problem.isNotEmpty())
        return fail (problem, 2);

    HostSession session;
    const auto loaded = session.load (fileFromArgument (options.pluginPath));

    if (loaded.failed())
        return fail (loaded.getErrorMessage());

    for (const auto& assignment : options.assignments)
    {
        const auto set = session.setParameterFromAssignment (assignment);

        if (set.failed())
            return fail (set.getErrorMessage(), 2);
    }

    if (! options.heldNotes.isEmpty())
    {
        // Played and held, so the window opens on a chord that sounds (and a lit pad in "Pads" mode).
        juce::MidiBuffer midi;
        for (const auto note : options.heldNotes)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        session.processBlock (session.getMaxBlockSize(), midi, false);
    }

    std::unique_ptr<RealTimeStream> stream;

    if (options.streamPath.isNotEmpty())
    {
        juce::MidiMessageSequence events;
        juce::int64 loopSamples = 0;
        auto ready = loadStream (options, events, loopSamples);

        if (ready.wasOk())
            ready = session.prepare (options.sampleRate, options.blockSize, juce::AudioChannelSet::stereo());

        if (ready.failed())
            return fail (ready.getErrorMessage());

        // Playing before the window opens, as a DAW's transport may be.
        stream = std::make_unique<RealTimeStream> (session, events, loopSamples, options.blockSize);
        stream->start();
    }

    const auto result = runWindow (session, options);
    installQuietXErrorHandler();

    if (stream != nullptr)
    {
        stream->stop();
        std::cout << "Stream: " << stream->getBlocksPlayed() << " blocks of " << options.blockSize
                  << " samples played in real time, " << stream->getLateBlocks() << " late\n";
    }

    return result;
}
