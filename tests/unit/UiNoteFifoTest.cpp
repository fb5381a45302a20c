#include "UiNoteFifo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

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
    std::thread writer ([&]
    {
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
