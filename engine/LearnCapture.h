#pragma once

#include "HarmonyTypes.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace marivel
{

// The learn capture's result: written by the audio thread, committed once by the message thread.
// A capture can complete while the message thread reads the one before, so the writer marks its
// write (`writing` is odd meanwhile) and the reader keeps only what it read between two equal,
// even marks with the serial unchanged: never a mix of two captures. The capture is stored with
// release and read with acquire, so a reader that sees any part of a newer capture also sees its mark
// (no fences: the thread sanitizer checks this ordering, it cannot check fences).
struct LearnCapture
{
    std::atomic<int32_t> intervals[8] {};
    std::atomic<int32_t> count { 0 };
    std::atomic<uint32_t> serial { 0 };  // completed captures; counts up and wraps
    std::atomic<uint32_t> writing { 0 }; // odd while a capture is being written
    uint32_t lastSeenSerial = 0;         // message thread only

    // Audio thread: stores a completed capture (count 0..8 intervals) and raises the serial.
    void store (const int32_t* newIntervals, int newCount)
    {
        writing.fetch_add (1, std::memory_order_relaxed);
        for (int i = 0; i < newCount && i < 8; ++i)
            intervals[i].store (newIntervals[i], std::memory_order_release);
        count.store (newCount, std::memory_order_release);
        writing.fetch_add (1, std::memory_order_release);
        serial.fetch_add (1, std::memory_order_release);
    }

    // Message thread: whether a capture completed since the last one taken (a plain read, no lock needed).
    bool hasNew() const noexcept { return serial.load (std::memory_order_acquire) != lastSeenSerial; }

    // Message thread: the newest capture not taken yet, whole. False when there is none, or when
    // captures kept completing during every try: the earlier shape stays and the next call retries.
    bool takeNew (LearnedShape& shape)
    {
        for (int attempt = 0; attempt < 4; ++attempt)
        {
            const uint32_t seen = serial.load (std::memory_order_acquire);
            if (seen == lastSeenSerial)
                return false;
            const uint32_t before = writing.load (std::memory_order_acquire);
            LearnedShape read;
            read.count = std::clamp (static_cast<int> (count.load (std::memory_order_acquire)), 0, 8);
            for (int i = 0; i < read.count; ++i)
                read.intervals[i] = static_cast<uint8_t> (
                    std::clamp (static_cast<int> (intervals[i].load (std::memory_order_acquire)), 0, 127));
            const bool whole = (before & 1u) == 0 && writing.load (std::memory_order_relaxed) == before
                            && serial.load (std::memory_order_relaxed) == seen;
            if (whole)
            {
                lastSeenSerial = seen;
                shape = read;
                return true;
            }
        }
        return false;
    }
};

} // namespace marivel
