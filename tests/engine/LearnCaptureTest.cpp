/*
 * Checks LearnCapture, which passes an interval shape stored on one thread to a reader on another
 * thread. Each stored capture can be taken once, and under concurrent stores the reader always
 * gets one whole stored shape, never a blend. shapeOf builds the expected LearnedShape from an
 * interval array so it can be compared with sameLearned.
 */
#include "LearnCapture.h"
#include "SameRecords.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using marivel::LearnCapture;
using marivel::LearnedShape;

namespace
{
// Only three of the eight entries are set; the rest are zero.
const int32_t major[8] = { 0, 4, 7 };
const int32_t eighth[8] = { 0, 3, 7, 10, 14, 17, 21, 24 };

LearnedShape shapeOf (const int32_t* intervals, int count)
{
    LearnedShape shape;
    shape.count = count;
    for (int i = 0; i < count; ++i)
        shape.intervals[i] = static_cast<uint8_t> (intervals[i]);
    return shape;
}
} // namespace

TEST (LearnCapture, EachCaptureIsTakenOnce)
{
    LearnCapture capture;
    LearnedShape shape;
    // takeNew returns false until something is stored, and again once that capture has been taken.
    EXPECT_FALSE (capture.takeNew (shape));
    capture.store (major, 3);
    ASSERT_TRUE (capture.takeNew (shape));
    EXPECT_TRUE (sameLearned (shape, shapeOf (major, 3)));
    EXPECT_FALSE (capture.takeNew (shape));
}

// Captures completing while the message thread reads: what it takes is always one whole capture.
TEST (LearnCapture, ATakenShapeNeverMixesTwoCaptures)
{
    LearnCapture capture;
    std::atomic<bool> done { false };
    std::thread audio ([&] {
        // Alternating an 8-note shape with a 3-note shape means a torn read would blend counts and
        // intervals and match neither.
        for (int i = 0; i < 200000; ++i)
            capture.store (i % 2 == 0 ? eighth : major, i % 2 == 0 ? 8 : 3);
        done.store (true);
    });
    const auto a = shapeOf (major, 3);
    const auto b = shapeOf (eighth, 8);
    int taken = 0, mixed = 0;
    while (! done.load())
    {
        LearnedShape shape;
        if (capture.takeNew (shape))
        {
            ++taken;
            mixed += (sameLearned (shape, a) || sameLearned (shape, b)) ? 0 : 1;
        }
    }
    audio.join();
    EXPECT_EQ (mixed, 0) << "of " << taken;
    LearnedShape last;
    // The final store used i = 199999, an odd index, so the major shape. It may already have been
    // taken inside the loop, hence the if.
    if (capture.takeNew (last))
    {
        EXPECT_TRUE (sameLearned (last, a)); // the last capture stored
    }
}
