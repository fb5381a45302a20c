/*
 * Message-thread side of the note queue. push maps a key or pad to one bit of the waiting-release
 * set and writes clamped events into the ring while it has room. When the ring is full, it sets a
 * release aside with the count of events pushed before it, and drain delivers that release once
 * those events are handled.
 */
#include "UiNoteFifo.h"

int UiNoteFifo::sourceOf (int number, bool isPad)
{
    // The audio thread reads a pad number as pad 0..7.
    return isPad ? numKeys + juce::jlimit (0, 7, number) : juce::jlimit (0, numKeys - 1, number);
}

bool UiNoteFifo::isWaiting (int source) const
{
    return (waitingReleases[source / 32].load (std::memory_order_acquire) & (1u << (source % 32))) != 0;
}

bool UiNoteFifo::push (int number, int velocity, bool isPad)
{
    const int source = sourceOf (number, isPad);
    const bool release = velocity <= 0;
    if (isWaiting (source))
        return release; // a second release adds nothing; a press may not pass the first

    if (fifo.getFreeSpace() <= 0)
    {
        if (! release)
            return false;
        // This count is stored before the bit is published with release order, so a reader that
        // sees the bit also sees the count.
        releaseAfter[source].store (pushed, std::memory_order_relaxed);
        waitingReleases[source / 32].fetch_or (1u << (source % 32), std::memory_order_release);
        return true;
    }

    const auto scope = fifo.write (1);
    auto& event = events[scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2];
    event.number = static_cast<int16_t> (juce::jlimit (0, 127, number));
    event.velocity = static_cast<int16_t> (juce::jlimit (0, 127, velocity));
    event.isPad = isPad ? 1 : 0;
    ++pushed;
    return true;
}
