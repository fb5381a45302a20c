/*
 * Implements the fixture and the free helpers that the tests share. One HostSession per suite is
 * loaded, prepared, and has its state saved just after preparation. Each test's SetUp restores
 * that state and renders a stopped, empty block before the test plays. play turns timed messages
 * into a sorted sequence for renderSequence, and the filters and formatters below work on the
 * TimedMidiMessage vectors that come back.
 */
#include "HostFixture.h"

#include <algorithm>

// These statics are shared by every test in the suite; the session lives from SetUpTestSuite until
// TearDownTestSuite.
std::unique_ptr<HostSession> HostFixture::session;
juce::MemoryBlock HostFixture::initialState;
juce::String HostFixture::loadError;

juce::File HostFixture::pluginBundle()
{
    // MARIVEL_VST3 in the environment points the tests at another build of the plug-in.
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("MARIVEL_VST3", {});
    return juce::File (fromEnvironment.isNotEmpty() ? fromEnvironment : juce::String (MARIVEL_VST3_PATH));
}

void HostFixture::SetUpTestSuite()
{
    session = std::make_unique<HostSession>();
    const auto loaded = session->load (pluginBundle());
    // The message is kept so that each test's SetUp can show why loading failed.
    loadError = loaded.getErrorMessage();

    // If loading fails, nothing is prepared and initialState stays empty; SetUp then stops each
    // test before either is used.
    if (loaded.wasOk())
    {
        session->prepare (sampleRate, 4096, juce::AudioChannelSet::stereo());
        // The state is saved after prepare, so restoring it returns the plug-in to its prepared
        // initial settings.
        initialState = session->saveState();
    }
}

void HostFixture::TearDownTestSuite()
{
    session.reset();
}

void HostFixture::SetUp()
{
    ASSERT_TRUE (session != nullptr && session->isLoaded()) << loadError;

    // Back to the initial state, then one quiet block so that whatever the previous test left
    // sounding is stopped before this test listens.
    session->restoreState (initialState);
    auto options = defaultOptions();
    options.transport.playing = false;
    options.lengthSamples = 1024;
    // The output of this block is thrown away; the test never sees it.
    renderSequence (*session, {}, options);
}

void HostFixture::set (const juce::String& id, const juce::String& value)
{
    const auto result = session->setParameterValue (id, value);
    // A fatal assertion in a helper returns only from the helper. The failure is recorded against
    // the current test, but the test body goes on.
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
}

RenderOptions HostFixture::defaultOptions()
{
    RenderOptions options;
    options.sampleRate = sampleRate;
    // A single block size of 512. Tests that expect controllers at 0, 512 or 1536 rely on these
    // block starts.
    options.blockSizes = { 512 };
    options.transport.playing = true;
    options.transport.bpm = 120.0;
    options.tailSamples = 4096;
    return options;
}

RenderResult HostFixture::play (const std::vector<juce::MidiMessage>& events, const RenderOptions& options)
{
    juce::MidiMessageSequence input;

    for (const auto& event : events)
        input.addEvent (event);

    // Events are sorted by timestamp, so callers may list them in any order.
    input.sort();
    return renderSequence (*session, input, options);
}

//==============================================================================
juce::MidiMessage at (juce::int64 sample, juce::MidiMessage message)
{
    // The timestamp is the sample position stored as a double; play sorts on it.
    message.setTimeStamp ((double) sample);
    return message;
}

namespace
{
// Copies the matching messages in output order. The predicate sees only the message, not its time
// or block.
template <typename Predicate>
std::vector<TimedMidiMessage> keep (const std::vector<TimedMidiMessage>& midi, Predicate&& predicate)
{
    std::vector<TimedMidiMessage> kept;
    std::copy_if (midi.begin(), midi.end(), std::back_inserter (kept),
                  [&] (const TimedMidiMessage& timed) { return predicate (timed.message); });
    return kept;
}
} // namespace

std::vector<TimedMidiMessage> noteOns (const std::vector<TimedMidiMessage>& midi)
{
    return keep (midi, [] (const juce::MidiMessage& m) { return m.isNoteOn(); });
}

std::vector<TimedMidiMessage> noteOffs (const std::vector<TimedMidiMessage>& midi)
{
    return keep (midi, [] (const juce::MidiMessage& m) { return m.isNoteOff(); });
}

std::vector<TimedMidiMessage> controllers (const std::vector<TimedMidiMessage>& midi)
{
    return keep (midi, [] (const juce::MidiMessage& m) { return m.isController(); });
}

// Sorting and then std::unique collapse repeats, such as one note struck twice or played on two
// channels.
std::vector<int> notesOf (const std::vector<TimedMidiMessage>& midi)
{
    std::vector<int> notes;

    for (const auto& timed : midi)
        notes.push_back (timed.message.getNoteNumber());

    std::sort (notes.begin(), notes.end());
    notes.erase (std::unique (notes.begin(), notes.end()), notes.end());
    return notes;
}

// Raw bytes make the comparison exact: status, channel and data bytes, not just what
// getDescription prints.
std::vector<std::pair<juce::int64, std::vector<juce::uint8>>> timeline (const std::vector<TimedMidiMessage>& midi)
{
    std::vector<std::pair<juce::int64, std::vector<juce::uint8>>> result;

    for (const auto& timed : midi)
    {
        const auto* data = timed.message.getRawData();
        result.emplace_back (timed.samplePosition,
                             std::vector<juce::uint8> (data, data + timed.message.getRawDataSize()));
    }

    return result;
}

std::string describe (const std::vector<TimedMidiMessage>& midi)
{
    juce::String text;

    for (const auto& timed : midi)
        text << "\n  " << timed.samplePosition << ": " << timed.message.getDescription();

    return text.toStdString();
}
