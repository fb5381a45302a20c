/*
 * Renders a sequence stamped in samples through a session in a scripted series of blocks. It
 * collects the MIDI left in each block and the returned audio, both on the run's own timeline. The
 * session is prepared beforehand only when its rate, block size or layout does not fit. Each block
 * first applies the transport and bypass changes due by its start, then gathers the input events
 * it holds, processes, and copies out MIDI and audio. Block sizes cycle through the options' list,
 * and the run ends at the first block boundary at or past the computed length.
 */
#include "SequenceRenderer.h"

#include <algorithm>
#include <cmath>

namespace
{
// Timestamps may be fractional, so they are rounded to the nearest sample.
juce::int64 samplePositionOf (const juce::MidiMessage& message)
{
    return (juce::int64) std::llround (message.getTimeStamp());
}

juce::int64 runLength (const juce::MidiMessageSequence& input, const RenderOptions& options)
{
    if (options.lengthSamples >= 0)
        return options.lengthSamples;

    const auto last =
        input.getNumEvents() > 0
            ? juce::jmax ((juce::int64) 0, samplePositionOf (input.getEventPointer (input.getNumEvents() - 1)->message))
            : (juce::int64) 0;
    // The +1 puts the last event itself inside the run: an event at sample 1000 with a
    // 24000-sample tail gives 25001 samples.
    return last + 1 + juce::jmax ((juce::int64) 0, options.tailSamples);
}

std::vector<int> usableBlockSizes (const RenderOptions& options)
{
    // Negative sizes become zero-length blocks.
    auto sizes = options.blockSizes;

    for (auto& size : sizes)
        size = juce::jmax (0, size);

    // Only zero-length blocks would never get anywhere.
    if (std::none_of (sizes.begin(), sizes.end(), [] (int size) { return size > 0; }))
        sizes.push_back (512);

    return sizes;
}

template <typename Change>
std::vector<Change> sortedByTime (std::vector<Change> changes)
{
    // The stable sort keeps changes at the same sample in their given order, so the last of them
    // is applied last and wins.
    std::stable_sort (changes.begin(), changes.end(),
                      [] (const Change& a, const Change& b) { return a.atSample < b.atSample; });
    return changes;
}

// Walks a time-sorted list of changes alongside the blocks.
template <typename Change, typename Apply>
void applyDueChanges (const std::vector<Change>& changes, size_t& next, juce::int64 blockStart, Apply&& apply)
{
    // Applies every change due at or before this block's start; a change that falls inside a block
    // waits for the next block start.
    while (next < changes.size() && changes[next].atSample <= blockStart)
        apply (changes[next++]);
}
} // namespace

juce::MidiMessageSequence secondsToSamples (const juce::MidiMessageSequence& inSeconds, double sampleRate)
{
    juce::MidiMessageSequence result;

    for (auto* holder : inSeconds)
    {
        auto message = holder->message;
        message.setTimeStamp (std::round (message.getTimeStamp() * sampleRate));
        result.addEvent (message);
    }

    // Pairs note-ons with note-offs in the new sequence.
    result.updateMatchedPairs();
    return result;
}

RenderResult renderSequence (HostSession& session, const juce::MidiMessageSequence& input, const RenderOptions& options)
{
    RenderResult result;
    const auto sizes = usableBlockSizes (options);
    // The largest size sets the block size to prepare for; zero-length blocks need no room.
    const auto maxBlock = juce::jmax (1, *std::max_element (sizes.begin(), sizes.end()));
    const auto length = runLength (input, options);

    // Preparing again mid-run would release the plug-in, so the whole run is announced up front.
    if (! session.isPrepared() || session.getSampleRate() != options.sampleRate || session.getMaxBlockSize() < maxBlock
        || session.getOutputLayout() != options.outputLayout)
    {
        // Never shrinks the block size the session already supports.
        result.status = session.prepare (options.sampleRate, juce::jmax (maxBlock, session.getMaxBlockSize()),
                                         options.outputLayout);

        if (result.status.failed())
            return result;
    }

    const auto transportChanges = sortedByTime (options.transportChanges);
    const auto bypassChanges = sortedByTime (options.bypassChanges);
    size_t nextTransport = 0, nextBypass = 0, nextEvent = 0;
    bool bypassed = false;
    session.setTransport (options.transport);

    // The session's position need not start at 0, so the rendered length is measured from here.
    const auto runStart = session.getSamplePosition();
    juce::int64 position = 0;
    juce::MidiBuffer midi;

    // The last block may run past the length by up to one block.
    result.audio.setSize (options.outputLayout.size(), (int) (length + maxBlock));
    result.audio.clear();

    for (size_t blockIndex = 0; position < length; ++blockIndex)
    {
        // Sizes cycle: with {256, 0, 512} the blocks go 256, 0, 512, 256, and so on.
        const auto numSamples = sizes[blockIndex % sizes.size()];

        applyDueChanges (transportChanges, nextTransport, position,
                         [&] (const TransportChange& change) { session.setTransport (change.transport); });
        applyDueChanges (bypassChanges, nextBypass, position,
                         [&] (const BypassChange& change) { bypassed = change.bypassed; });

        midi.clear();

        while (nextEvent < (size_t) input.getNumEvents())
        {
            const auto& message = input.getEventPointer ((int) nextEvent)->message;
            const auto at = samplePositionOf (message);
            // A zero-length block takes events at or before its start, so a zero block strands no
            // event.
            const auto holds = numSamples > 0 ? at < position + numSamples : at <= position;

            if (! holds)
                break;

            // An event stamped before this block, such as one with a negative timestamp, is sent
            // at offset 0.
            midi.addEvent (message, (int) juce::jmax ((juce::int64) 0, at - position));
            ++nextEvent;
        }

        const auto& audio = session.processBlock (numSamples, midi, bypassed);

        // Read after processBlock, so what is recorded is the buffer as processing left it,
        // stamped on the run's timeline along with its block index.
        for (const auto metadata : midi)
            result.midi.push_back ({ position + metadata.samplePosition, metadata.getMessage(), (int) blockIndex });

        for (int ch = 0; ch < juce::jmin (audio.getNumChannels(), result.audio.getNumChannels()); ++ch)
            result.audio.copyFrom (ch, (int) position, audio, ch, 0, numSamples);

        position += numSamples;
        result.numBlocks = (int) blockIndex + 1;
    }

    // Counts the samples the session actually advanced, and trims the audio to that count, which
    // drops the spare block of room.
    result.numSamples = session.getSamplePosition() - runStart;
    result.audio.setSize (result.audio.getNumChannels(), (int) result.numSamples, true);
    return result;
}
