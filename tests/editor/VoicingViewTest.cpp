/*
 * Checks VoicingView against a ProcessorHarness: update() reports a change only when the range,
 * the octave or the played chord changes, and hashOf tells apart settings whose range ends lie far
 * apart. Snapshots must show each chord note as a dot at its place on the strip, and the range as
 * a brighter band.
 */
#include "SeaTestSupport.h"
#include "VoicingView.h"

#include <gtest/gtest.h>

using marivel::ChordSettings;

using namespace seatest;

namespace
{
struct VoicingFixture : ::testing::Test
{
    VoicingFixture() { view.setSize (381, 136); }

    // A block is run after the note-on and again after the note-off, so the processor has taken in
    // the chord before the view reads it.
    void play (int note)
    {
        harness.noteOn (1, note, 100);
        harness.run (512);
        harness.noteOff (1, note);
        harness.run (512);
    }

    ProcessorHarness harness;
    // It is declared after harness because it takes harness.processor, and members are built in
    // declaration order.
    VoicingView view { harness.processor };
};
} // namespace

TEST_F (VoicingFixture, RepaintsWhenTheRangeTranspositionOrChordChanges)
{
    EXPECT_TRUE (view.update());
    EXPECT_FALSE (view.update());
    play (60);
    EXPECT_TRUE (view.update());
    EXPECT_FALSE (view.update());
    harness.set ("spread", 3.0f); // shown only through the next chord
    EXPECT_FALSE (view.update());
    harness.set ("octave", 1.0f);
    EXPECT_TRUE (view.update());
    harness.set ("lowNote", 36.0f);
    EXPECT_TRUE (view.update());
    harness.set ("highNote", 100.0f);
    EXPECT_TRUE (view.update());
}

TEST_F (VoicingFixture, RangeEndsFarApartDoNotLookAlike)
{
    ChordSettings a;
    ChordSettings b;
    a.lowNote = 36;
    b.lowNote = 100;
    EXPECT_NE (VoicingView::hashOf (a, 7), VoicingView::hashOf (b, 7));
    // The second argument alone must also change the hash, here comparing all bits set with zero.
    EXPECT_NE (VoicingView::hashOf (a, 0xffffffffu), VoicingView::hashOf (a, 0));
}

TEST_F (VoicingFixture, DrawsThePlayedChordsNotesInPlace)
{
    harness.set ("bass", 1.0f); // a bass note an octave down, drawn warm
    play (60);
    const auto info = harness.processor.readLastChord();
    ASSERT_GE (info.count, 3);
    ASSERT_GE (info.bassNote, 0);
    view.update();
    const auto image = snapshot (view);

    const auto settings = harness.processor.getChordSettings();
    // This mirrors the view's shown span: the range ends padded by 6 and each chord note by 2. The
    // defaults 45..88 give 39..94.
    int lowest = std::min (settings.lowNote, settings.highNote) - 6;
    int highest = std::max (settings.lowNote, settings.highNote) + 6;
    for (int j = 0; j < info.count; ++j)
    {
        lowest = std::min (lowest, info.notes[j] - 2);
        highest = std::max (highest, info.notes[j] + 2);
    }
    // The strip is 381 - 8 - 160 = 213 wide from x 44. With the span 39..94, note 60 lands at 44 +
    // 21 × 213 / 55 ≈ 125.3.
    const float stripWidth = 381.0f - 8.0f - 160.0f;
    for (int j = 0; j < info.count; ++j)
    {
        SCOPED_TRACE (info.notes[j]);
        const float x = 44.0f + (float) (info.notes[j] - lowest) * stripWidth / (float) (highest - lowest);
        // Dots cycle through three rows 13 apart, with the first centred at y 27.
        const float y = 20.0f + 13.0f * (float) (j % 3) + 7.0f;
        const auto dot = pixel (image, { x, y });
        if (info.notes[j] == info.bassNote)
            EXPECT_GT (dot.getRed(), 200);
        else
            EXPECT_GT (dot.getGreen(), 190);
        EXPECT_GT (dot.getAlpha(), 200);
    }
}

TEST_F (VoicingFixture, TheRangeIsALitBand)
{
    view.update();
    const auto image = snapshot (view);
    // Defaults: range 45..88 over the shown span 39..94; the strip is 213 wide from x 44.
    const auto x = [] (int note) { return 44.0f + (float) (note - 39) * 213.0f / 55.0f; };
    const auto inside = pixel (image, { 0.5f * (x (45) + x (88)) + 3.0f, 60.0f });
    const auto outside = pixel (image, { x (41), 60.0f });
    EXPECT_GT (inside.getAlpha(), outside.getAlpha());
}
