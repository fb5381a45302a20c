/*
 * Checks TripleBuffer, where one thread publishes values and another reads the newest with
 * readLatest. A single-thread test covers the initial value, skipped values and repeated reads. A
 * two-thread stress test requires that a read record is never a mix of two writes and that values
 * never go back in time.
 */
#include "TripleBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using marivel::TripleBuffer;

namespace
{
// Every field carries the same number, so a torn read shows as a mismatch.
struct Record
{
    // Sixteen 64-bit fields make a partial copy show up as fields that disagree.
    int64_t values[16] = {};
};
} // namespace

TEST (TripleBuffer, ReaderSeesNewestAndRereadsWithoutNewValue)
{
    // The constructor's value is what readLatest returns before any publish.
    TripleBuffer<int> buffer (7);
    EXPECT_EQ (buffer.readLatest(), 7);
    buffer.publish (1);
    buffer.publish (2);
    // Value 1 is overwritten before any read, so the reader goes straight to 2. A second read
    // without a new publish still returns 2.
    EXPECT_EQ (buffer.readLatest(), 2);
    EXPECT_EQ (buffer.readLatest(), 2);
    buffer.publish (3);
    EXPECT_EQ (buffer.readLatest(), 3);
}

TEST (TripleBuffer, TwoThreadsNeverTearAndNeverGoBack)
{
    TripleBuffer<Record> buffer;
    std::atomic<bool> done { false };
    constexpr int64_t writes = 200000;

    std::thread writer ([&] {
        Record r;
        for (int64_t i = 1; i <= writes; ++i)
        {
            for (auto& v : r.values)
                v = i;
            buffer.publish (r);
        }
        done = true;
    });

    int64_t last = 0;
    bool torn = false, backwards = false;
    // The reader keeps reading until the writer sets done. Each record must hold one value
    // throughout, no smaller than the last one seen.
    while (! done.load())
    {
        const auto& r = buffer.readLatest();
        for (auto v : r.values)
            torn |= v != r.values[0];
        backwards |= r.values[0] < last;
        last = r.values[0];
    }
    writer.join();
    EXPECT_FALSE (torn);
    EXPECT_FALSE (backwards);
    // After join, the final write (200000) must be the value visible.
    EXPECT_EQ (buffer.readLatest().values[0], writes);
}
