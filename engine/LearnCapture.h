#pragma once

#include <atomic>
#include <cstdint>

// The learn capture's result: written by the audio thread, committed once by the message thread.
struct LearnCapture
{
    std::atomic<int32_t> intervals[8] {};
    std::atomic<int32_t> count { 0 };
    std::atomic<int32_t> serial { 0 };
    int32_t lastSeenSerial = 0; // message thread only
};
