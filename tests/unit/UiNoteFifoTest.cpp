#include "UiNoteFifo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using marivel::UiNoteEvent;

TEST (UiNoteFifo, ClampsAndKeepsOrder)
{
    UiNoteFifo fifo;
    EXPECT_TRUE (fifo.push (200, -5, false));
    EXPECT_TRUE (fifo.push (3, 90, true));
    std::vector<UiNoteEvent> seen;
    fifo.drain ([&] (const UiNoteEvent& e) { seen.push_back (e); });
    ASSERT_EQ (seen.size(), 2u);
    EXPECT_EQ (seen[0].number, 127);
    EXPECT_EQ (seen[0].velocity, 0);
    EXPECT_EQ (seen[0].isPad, 0);
    EXPECT_EQ (seen[1].number, 3);
    EXPECT_EQ (seen[1].velocity, 90);
    EXPECT_EQ (seen[1].isPad, 1);
    EXPECT_EQ (fifo.getNumWaiting(), 0);
}

TEST (UiNoteFifo, FullQueueDropsTheRest)
{
    UiNoteFifo fifo;
    int accepted = 0;
    for (int i = 0; i < 300; ++i)
        accepted += fifo.push (i % 128, 100, false) ? 1 : 0;
    EXPECT_EQ (accepted, 255);
    int drained = 0;
    fifo.drain ([&] (const UiNoteEvent& e) { EXPECT_EQ (e.number, drained++ % 128); });
    EXPECT_EQ (drained, 255);
    EXPECT_TRUE (fifo.push (1, 1, false));
}

TEST (UiNoteFifo, TwoThreadsDeliverInOrderOrDrop)
{
    UiNoteFifo fifo;
    std::atomic<bool> done { false };
    constexpr int pushes = 100000;
    std::vector<int> accepted;
    accepted.reserve (pushes);
    std::thread writer ([&] {
        for (int i = 0; i < pushes; ++i)
            if (fifo.push (i % 128, 1 + i % 127, false))
                accepted.push_back (i);
        done = true;
    });
    std::vector<int> received;
    received.reserve (pushes);
    auto drainAll = [&] { fifo.drain ([&] (const UiNoteEvent& e) { received.push_back (e.velocity); }); };
    while (! done.load())
        drainAll();
    writer.join();
    drainAll();
    ASSERT_EQ (received.size(), accepted.size());
    for (size_t i = 0; i < received.size(); ++i)
        ASSERT_EQ (received[i], 1 + accepted[i] % 127);
}

namespace
{
std::vector<UiNoteEvent> drainAll (UiNoteFifo& fifo)
{
    std::vector<UiNoteEvent> seen;
    fifo.drain ([&] (const UiNoteEvent& e) { seen.push_back (e); });
    return seen;
}
} // namespace

// A release that finds the queue full still comes, right after what was pushed before it; a press
// of the same key (or pad) meanwhile is dropped rather than played before it and ended by it.
TEST (UiNoteFifo, AReleaseIsNeverDroppedAndNothingOfItsKeyPassesIt)
{
    struct Case
    {
        const char* name;
        bool isPad;
        int number;
    };
    for (const auto& c : { Case { "key", false, 60 }, Case { "pad", true, 3 } })
    {
        SCOPED_TRACE (c.name);
        UiNoteFifo fifo;
        EXPECT_TRUE (fifo.push (c.number, 100, c.isPad));
        while (fifo.push (10, 100, false))
        {
        }
        EXPECT_TRUE (fifo.push (c.number, 0, c.isPad));
        EXPECT_TRUE (fifo.push (c.number, 0, c.isPad));
        EXPECT_FALSE (fifo.push (c.number, 90, c.isPad));
        EXPECT_TRUE (fifo.push (10, 0, false));

        const auto seen = drainAll (fifo);
        ASSERT_EQ (seen.size(), 257u); // the 255 events of the full queue, then the two releases
        EXPECT_EQ (seen[0].number, c.number);
        EXPECT_EQ (seen[0].isPad, c.isPad ? 1 : 0);
        int releases = 0;
        for (size_t i = 0; i + 2 < seen.size(); ++i)
            releases += seen[i].velocity == 0 ? 1 : 0;
        EXPECT_EQ (releases, 0);
        const auto isReleaseOf = [] (const UiNoteEvent& e, int number, bool isPad) {
            return e.velocity == 0 && e.number == number && e.isPad == (isPad ? 1 : 0);
        };
        EXPECT_TRUE ((isReleaseOf (seen[255], c.number, c.isPad) && isReleaseOf (seen[256], 10, false))
                     || (isReleaseOf (seen[256], c.number, c.isPad) && isReleaseOf (seen[255], 10, false)));

        // Once it has been taken, the key plays again.
        EXPECT_TRUE (fifo.push (c.number, 90, c.isPad));
        EXPECT_EQ (drainAll (fifo).size(), 1u);
    }
}

// A release pushed while a drain runs waits for the events pushed before it that this drain does not
// see: they come in the next drain, and the release after them.
TEST (UiNoteFifo, AWaitingReleaseComesAfterEverythingPushedBeforeIt)
{
    UiNoteFifo fifo;
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE (fifo.push (20, 100, false));
    std::vector<UiNoteEvent> first;
    fifo.drain ([&] (const UiNoteEvent& e) {
        if (first.empty())
        {
            // The drain holds its 200 events until it ends: 55 more presses fill the queue, and the
            // release of their key waits.
            for (int i = 0; i < 55; ++i)
                EXPECT_TRUE (fifo.push (30, 100, false));
            EXPECT_TRUE (fifo.push (30, 0, false));
        }
        first.push_back (e);
    });
    EXPECT_EQ (first.size(), 200u);

    const auto second = drainAll (fifo);
    ASSERT_EQ (second.size(), 56u);
    for (size_t i = 0; i < 55; ++i)
        EXPECT_EQ (second[i].velocity, 100);
    EXPECT_EQ (second.back().number, 30);
    EXPECT_EQ (second.back().velocity, 0);
}

// Presses and releases from one thread while another drains: every key ends up released.
TEST (UiNoteFifo, TwoThreadsNeverLoseARelease)
{
    UiNoteFifo fifo;
    std::atomic<bool> done { false };
    std::thread writer ([&] {
        for (int i = 0; i < 100000; ++i)
        {
            fifo.push (i % 7, 100, i % 3 == 0);
            fifo.push (i % 7, 0, i % 3 == 0);
        }
        done = true;
    });
    bool held[2][128] {};
    auto take = [&] { fifo.drain ([&] (const UiNoteEvent& e) { held[e.isPad][e.number] = e.velocity > 0; }); };
    while (! done.load())
        take();
    writer.join();
    take();
    take(); // a release that waited for events of the last drain
    for (const auto& source : held)
        for (const bool h : source)
            EXPECT_FALSE (h);
}
