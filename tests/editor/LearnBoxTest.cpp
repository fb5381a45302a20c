/*
 * Tests the learn box against a processor driven through a harness. It checks the chord quality
 * named for a learned shape, the shape and interval lines shown after each update, and the learn
 * button, whose first click starts listening and whose second cancels it. update() is expected to
 * report true once after each change the box must show and false when called again with nothing
 * new, so every step that changes the processor is followed by an update before the texts are
 * read.
 */
#include "PanelTestSupport.h"
#include "ProcessorHarness.h"

#include "look/Palette.h"
#include "panels/LearnBox.h"

#include <gtest/gtest.h>

using marivel::LearnedShape;

using namespace paneltest;

namespace
{
// Copies the intervals into the shape in the given order and leaves count equal to how many were
// given.
LearnedShape shapeOf (std::initializer_list<int> intervals)
{
    LearnedShape shape;
    for (int i : intervals)
        shape.intervals[shape.count++] = (uint8_t) i;
    return shape;
}

struct LearnBoxTest : ::testing::Test
{
    // The warm-line test samples this 150 x 64 box at local x 76 to 149 and y 16 to 37.
    LearnBoxTest() { box.setBounds (600, 48, 150, 64); }

    // Presses every note on channel 1 at velocity 100 and runs one 256-sample block so they are
    // held together. It then releases them and runs another block.
    void playChord (std::initializer_list<int> notes)
    {
        for (int n : notes)
            harness.noteOn (1, n, 100);
        harness.run (256);
        for (int n : notes)
            harness.noteOff (1, n);
        harness.run (256);
    }

    // Members are built in declaration order: the harness first, then the reference to its
    // processor, then the box that needs that processor.
    ProcessorHarness harness;
    MarivelAudioProcessor& processor = harness.processor;
    LearnBox box { processor };
};
} // namespace

TEST (LearnBoxQuality, NamesTheLearnedChordOnC)
{
    // A shape made of only unison and octaves names no quality, and neither does the one-interval
    // shape {0}.
    const std::pair<LearnedShape, const char*> cases[] = {
        { shapeOf ({ 0, 3, 7 }), "m" },
        { shapeOf ({ 0, 4, 7 }), "maj" },
        { shapeOf ({ 0, 4, 7, 10 }), "7" },
        { shapeOf ({ 0, 12 }), "" },        // octave: no quality
        { shapeOf ({ 0, 12, 24, 0 }), "" }, // unison and octaves
        { shapeOf ({ 0 }), "" },
    };
    for (const auto& [shape, quality] : cases)
        EXPECT_EQ (LearnBox::qualityOf (shape), utf8 (quality)) << quality;
}

TEST_F (LearnBoxTest, ShowsNothingLearnedThenTheLearnedShape)
{
    EXPECT_TRUE (box.update());
    EXPECT_EQ (box.getShapeText(), utf8 (u8"rien d'appris"));
    EXPECT_TRUE (box.getIntervalText().isEmpty());
    EXPECT_FALSE (box.update());

    // Each new shape set on the processor has to be picked up by the next update before the texts
    // change.
    processor.setLearnedShape (shapeOf ({ 0, 3, 7 }));
    EXPECT_TRUE (box.update());
    EXPECT_EQ (box.getShapeText(), "m");
    EXPECT_EQ (box.getIntervalText(), "0 3 7");
    EXPECT_FALSE (box.update());

    // A shape holding only the interval 0 is shown the same as nothing learned, with no interval
    // line.
    processor.setLearnedShape (shapeOf ({ 0 }));
    EXPECT_TRUE (box.update());
    EXPECT_EQ (box.getShapeText(), utf8 (u8"rien d'appris"));
    EXPECT_TRUE (box.getIntervalText().isEmpty());
}

TEST_F (LearnBoxTest, RedrawsWhenOnlyTheIntervalsChange)
{
    processor.setLearnedShape (shapeOf ({ 0, 4, 7 }));
    box.update();
    // The quality stays "maj", but the intervals differ, so update must still report a change and
    // show the new line.
    processor.setLearnedShape (shapeOf ({ 0, 7, 16 })); // the same quality, other intervals
    EXPECT_TRUE (box.update());
    EXPECT_EQ (box.getShapeText(), "maj");
    EXPECT_EQ (box.getIntervalText(), "0 7 16");

    processor.setLearnedShape (shapeOf ({ 0, 12 }));
    EXPECT_TRUE (box.update());
    EXPECT_TRUE (box.getShapeText().isEmpty());
    EXPECT_EQ (box.getIntervalText(), "0 12");
}

TEST_F (LearnBoxTest, LearnCapturesAChordThroughTheProcessor)
{
    processor.setLearnedShape (shapeOf ({ 0, 4, 7 }));
    box.update();

    // The click's effect on the processor is checked only after one block has run.
    box.getLearnButton().onClick();
    harness.run (256);
    ASSERT_TRUE (processor.isLearning());
    EXPECT_TRUE (box.update());
    EXPECT_EQ (box.getShapeText(), utf8 (u8"joue l'accord..."));
    EXPECT_EQ (box.getLearnButton().getButtonText(), utf8 (u8"ÉCOUTE"));
    EXPECT_TRUE (box.getLearnButton().active);
    EXPECT_TRUE (box.getIntervalText().isEmpty()); // the old shape's line hides while listening

    // With A, C, E and G, the intervals above 57 are 60-57=3, 64-57=7 and 67-57=10, giving 0 3 7
    // 10, which the box names m7.
    playChord ({ 57, 60, 64, 67 });
    EXPECT_FALSE (processor.isLearning());
    // Until the learned chord is committed, the box's update cannot see the new shape, so this
    // step is done by hand here.
    processor.commitLearnedChord(); // the editor tick's first step
    EXPECT_TRUE (box.update());
    EXPECT_EQ (box.getShapeText(), "m7");
    EXPECT_EQ (box.getIntervalText(), "0 3 7 10");
    EXPECT_EQ (box.getLearnButton().getButtonText(), "LEARN");
    EXPECT_FALSE (box.getLearnButton().active);
}

TEST_F (LearnBoxTest, SecondClickCancelsListening)
{
    box.update();
    box.getLearnButton().onClick();
    harness.run (256);
    box.update();
    ASSERT_TRUE (box.isListening());

    box.getLearnButton().onClick();
    harness.run (256);
    EXPECT_FALSE (processor.isLearning());
    EXPECT_TRUE (box.update());
    EXPECT_EQ (box.getShapeText(), utf8 (u8"rien d'appris"));
    EXPECT_EQ (box.getLearnButton().getButtonText(), "LEARN");
}

TEST_F (LearnBoxTest, DrawsTheLineWarmWhileListening)
{
    box.getLearnButton().onClick();
    harness.run (256);
    box.update();
    const auto image = snapshot (box);
    bool warmFound = false;
    // Searches the right-hand part of the box for any pixel within 40 of the warm colour and stops
    // at the first one found.
    for (int y = 16; y < 38 && ! warmFound; ++y)
        for (int x = 76; x < 150 && ! warmFound; ++x)
            warmFound = pixelNear (image, x, y, Palette::warm, 40);
    EXPECT_TRUE (warmFound);
}
