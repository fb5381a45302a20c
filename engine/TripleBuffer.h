#pragma once

#include <atomic>
#include <cstdint>

namespace marivel
{

// Hands the newest value of a plain record from one writer thread to one reader thread, without locks.
// The shared word holds the middle slot's index in its two low bits and the new-value flag (4).
template <typename T>
class TripleBuffer
{
public:
    explicit TripleBuffer (const T& initial = T {}) { resetAll (initial); }

    // Writer thread only.
    void publish (const T& value)
    {
        slots[writerIndex] = value;
        const int32_t old = middle.exchange (writerIndex | newValueFlag);
        writerIndex = old & indexMask;
    }

    // Reader thread only: the newest published value, or the last one read again.
    const T& readLatest()
    {
        if ((middle.load() & newValueFlag) != 0)
            readerIndex = middle.exchange (readerIndex) & indexMask;
        return slots[readerIndex];
    }

    // Fills every slot, before any other thread uses the buffer.
    void resetAll (const T& value)
    {
        for (auto& slot : slots)
            slot = value;
    }

private:
    static constexpr int32_t newValueFlag = 4;
    static constexpr int32_t indexMask = 3;

    T slots[3];
    std::atomic<int32_t> middle { 1 };
    int32_t writerIndex = 0;
    int32_t readerIndex = 2;
};

} // namespace marivel
