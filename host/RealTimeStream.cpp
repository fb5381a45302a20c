/*
 * Drives a session from its own high-priority thread at wall-clock pace while looping a sequence
 * stamped in samples. run waits for each block's due time, builds that block's MIDI with
 * fillBlock, processes it, and counts played and late blocks. fillBlock keeps a cursor into the
 * sorted events across calls and rewinds it whenever a span starts at loop position 0. Because of
 * that cursor, blocks must be filled in order from the stream's start.
 */
#include "RealTimeStream.h"

#include <cmath>

RealTimeStream::RealTimeStream (HostSession& sessionToUse, const juce::MidiMessageSequence& input,
                                juce::int64 loopSamples, int samplesPerBlock)
    : juce::Thread ("real-time stream"),
      session (sessionToUse),
      events (input),
      loopLength (juce::jmax (loopSamples, (juce::int64) juce::jmax (1, samplesPerBlock))),
      blockSize (juce::jmax (1, samplesPerBlock))
{
    events.sort();
}

RealTimeStream::~RealTimeStream()
{
    stop();
}

void RealTimeStream::start()
{
    startThread (juce::Thread::Priority::highest);
}

void RealTimeStream::stop()
{
    stopThread (2000);
}

void RealTimeStream::fillBlock (juce::int64 start, juce::MidiBuffer& midi)
{
    // Events at [start, start + blockSize) of the loop's timeline; a block may run over the loop's end.
    for (juce::int64 offset = 0; offset < blockSize;)
    {
        // Example with loop 1000, block 512 and start 512: the first span covers the 488 samples
        // up to the loop end. Then inLoop is 0, the cursor rewinds, and the remaining 24 samples
        // are taken from the loop's start.
        const auto inLoop = (start + offset) % loopLength;
        const auto span = juce::jmin ((juce::int64) blockSize - offset, loopLength - inLoop);

        if (inLoop == 0)
            nextEvent = 0;

        while (nextEvent < events.getNumEvents())
        {
            const auto& message = events.getEventPointer (nextEvent)->message;
            const auto at = (juce::int64) std::llround (message.getTimeStamp());

            if (at >= inLoop + span)
                break;

            // Events before this span are passed over without being sent.
            if (at >= inLoop)
                midi.addEvent (message, (int) (offset + at - inLoop));

            ++nextEvent;
        }

        offset += span;
    }
}

void RealTimeStream::run()
{
    const double blockMs = 1000.0 * blockSize / session.getSampleRate();
    const double startMs = juce::Time::getMillisecondCounterHiRes();
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    for (juce::int64 block = 0; ! threadShouldExit(); ++block)
    {
        // Each due time is computed from the start rather than by adding up waits, so rounding in
        // wait does not accumulate into drift.
        const double due = startMs + (double) block * blockMs;
        const double now = juce::Time::getMillisecondCounterHiRes();

        // Sleeps to the next whole millisecond at or after the block's time: no spinning, so the stream
        // costs what the plug-in's blocks cost.
        if (now < due && wait ((int) std::ceil (due - now)))
            break;

        if (juce::Time::getMillisecondCounterHiRes() - due > blockMs)
            ++lateBlocks;

        midi.clear();
        fillBlock (block * blockSize, midi);
        session.processBlock (blockSize, midi, false);
        ++blocksPlayed;
    }
}
