#pragma once

#include "UiNoteEvent.h"

#include <juce_core/juce_core.h>

#include <atomic>

// Presses from the message thread (writer) to the audio thread (reader); 255 may wait, more presses are
// dropped. A release is never dropped: one that finds the queue full waits beside it, and the reader
// takes it right after every event pushed before it. Until then a press of the same key or pad is
// dropped, since it would come before that release and be ended by it.
class UiNoteFifo
{
public:
    static constexpr int capacity = 256;

    // Message thread. Returns false when a press was dropped; a release is always taken.
    bool push (int number, int velocity, bool isPad);

    // Audio thread: calls handler (const UiNoteEvent&) for every event waiting when it starts, oldest
    // first, then for each waiting release whose earlier events have all been handled.
    template <typename Handler>
    void drain (Handler&& handler)
    {
        {
            const auto scope = fifo.read (fifo.getNumReady());
            for (int i = 0; i < scope.blockSize1; ++i)
                handler (events[scope.startIndex1 + i]);
            for (int i = 0; i < scope.blockSize2; ++i)
                handler (events[scope.startIndex2 + i]);
            drained += static_cast<uint32_t> (scope.blockSize1 + scope.blockSize2);
        }
        takeWaitingReleases (handler);
    }

    int getNumWaiting() const { return fifo.getNumReady(); }

private:
    static constexpr int numKeys = 128;
    static constexpr int numSources = numKeys + 8; // the keys, then the pads
    static constexpr int numWords = (numSources + 31) / 32;

    static int sourceOf (int number, bool isPad);
    bool isWaiting (int source) const;

    template <typename Handler>
    void takeWaitingReleases (Handler& handler)
    {
        for (int word = 0; word < numWords; ++word)
        {
            for (uint32_t bits = waitingReleases[word].load (std::memory_order_acquire); bits != 0; bits &= bits - 1)
            {
                const int bit = juce::findHighestSetBit (bits & (~bits + 1u));
                const int source = word * 32 + bit;
                // Events pushed before the release that this drain did not see yet go first, next block.
                if (static_cast<int32_t> (drained - releaseAfter[source].load (std::memory_order_relaxed)) < 0)
                    continue;
                marivel::UiNoteEvent release;
                release.isPad = source >= numKeys ? 1 : 0;
                release.number = static_cast<int16_t> (source >= numKeys ? source - numKeys : source);
                handler (release);
                waitingReleases[word].fetch_and (~(1u << bit), std::memory_order_release);
            }
        }
    }

    juce::AbstractFifo fifo { capacity };
    marivel::UiNoteEvent events[capacity];
    uint32_t pushed = 0;  // message thread: events written so far
    uint32_t drained = 0; // audio thread: events handled so far
    std::atomic<uint32_t> waitingReleases[numWords] {};
    std::atomic<uint32_t> releaseAfter[numSources] {}; // the count of events pushed before each waiting release
};
