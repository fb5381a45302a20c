#include "ImageDifference.h"
#include "SeaTestSupport.h"
#include "SeaView.h"

#include "ContentLayout.h"
#include "ManualTickSources.h"
#include "MarivelContent.h"
#include "PluginEditor.h"

#include "HarmonyTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

using marivel::isBlackKey;

using namespace seatest;

namespace
{
// The sea at the content's layout: keyboard (12, 144, 540, 114), white slots 540 / 29 wide.
constexpr float slot = 540.0f / 29.0f;
constexpr float keyTop = 144.0f;
constexpr float whiteBottomRow = keyTop + 113.0f;               // the last unit row of a white key
constexpr float blackBottomRow = keyTop + 0.6f * 114.0f - 1.0f; // the last unit row of a black key

struct SeaFixture : ::testing::Test
{
    SeaFixture()
    {
        view = std::make_unique<SeaView> (harness.processor);
        view->setSize (564, 268);
    }

    void press (juce::Point<float> at)
    {
        view->mouseDown (syntheticMouseEvent (*view, at));
        downAt = at;
    }
    void drag (juce::Point<float> at) { view->mouseDrag (syntheticMouseEvent (*view, at, downAt)); }
    void release (juce::Point<float> at) { view->mouseUp (syntheticMouseEvent (*view, at, downAt)); }

    // Plays a chord for one block, ticks the view on `clock` and paints it at a scale (painting mends the
    // keys that changed since the last paint), then releases the chord.
    void playAndPaint (const int (&chord)[3], ManualTickSources& clock, float scale)
    {
        for (const int note : chord)
            harness.noteOn (1, note, 100);
        harness.run (512);
        clock.now += 0.016;
        view->tick();
        view->createComponentSnapshot (view->getLocalBounds(), true, scale);
        for (const int note : chord)
            harness.noteOff (1, note);
    }

    // Runs blocks of output into `out`.
    void runInto (SoundingNotes& out, int64_t samples) { out.follow (harness.runSamples (samples, 512)); }
    juce::Point<float> centreOf (int note) const
    {
        const auto key = view->keyBounds (note);
        return { key.getCentreX(), key.getY() + 0.5f * key.getHeight() };
    }

    ProcessorHarness harness;
    std::unique_ptr<SeaView> view;
    juce::Point<float> downAt;
};
} // namespace

TEST_F (SeaFixture, KeyboardGeometryFollowsTheViewSize)
{
    EXPECT_EQ (view->getKeyboardArea(), juce::Rectangle<float> (12.0f, 144.0f, 540.0f, 114.0f));
    EXPECT_NEAR (view->whiteKeyWidth(), slot, 1.0e-4);
    EXPECT_NEAR (view->keyX (36), 12.0f + 0.5f * slot, 1.0e-3);
    EXPECT_NEAR (view->keyX (37), 12.0f + slot, 1.0e-3);
    EXPECT_NEAR (view->keyX (84), 12.0f + 28.5f * slot, 1.0e-3);
    const auto black = view->keyBounds (61);
    EXPECT_NEAR (black.getWidth(), 0.64f * slot, 1.0e-3);
    EXPECT_NEAR (black.getHeight(), 0.6f * 114.0f, 1.0e-3);
    EXPECT_NEAR (view->keyBounds (60).getWidth(), slot - 2.0f, 1.0e-3);
}

TEST_F (SeaFixture, PointerPositionsMapToKeysAndVelocities)
{
    struct Case
    {
        const char* what;
        float x, y;
        int note;
        int velocity; // -1: not checked
    };
    const float c3 = 12.0f + 14.0f * slot;   // left border of C3's slot (note 60)
    const float cs3 = c3 + slot;             // C#3 sits on the C3 / D3 border
    const float e2f2 = 12.0f + 10.0f * slot; // E2 / F2 border (notes 52 / 53), no black key
    const Case cases[] = {
        { "white key, top edge", c3 + 0.5f * slot, keyTop, 60, 40 },
        { "white key, bottom row", c3 + 0.5f * slot, whiteBottomRow, 60, 127 },
        { "white key, very bottom edge", c3 + 0.5f * slot, keyTop + 113.99f, 60, 127 },
        { "white key, middle", c3 + 0.5f * slot, keyTop + 56.5f, 60, 83 },
        { "black key, top edge", cs3, keyTop, 61, 40 },
        { "black key, bottom row", cs3, blackBottomRow, 61, 127 },
        { "below a black key, left half", cs3 - 1.0f, blackBottomRow + 1.5f, 60, -1 },
        { "below a black key, right half", cs3 + 1.0f, blackBottomRow + 1.5f, 62, -1 },
        { "black key's left edge", cs3 - 0.32f * slot + 0.01f, keyTop + 10.0f, 61, -1 },
        { "just left of a black key", cs3 - 0.32f * slot - 0.05f, keyTop + 10.0f, 60, -1 },
        { "gap between white keys, left side", e2f2 - 0.5f, keyTop + 100.0f, 52, -1 },
        { "gap between white keys, right side", e2f2 + 0.5f, keyTop + 100.0f, 53, -1 },
        { "lowest key, left edge", 12.0f, keyTop + 100.0f, 36, -1 },
        { "highest key, right edge", 551.99f, keyTop + 100.0f, 84, -1 },
        { "highest black key", 12.0f + 27.0f * slot - 0.5f, keyTop + 5.0f, 82, -1 },
        { "above the keyboard", c3, keyTop - 0.01f, -1, -1 },
        { "left of the keyboard", 11.99f, keyTop + 100.0f, -1, -1 },
        { "right of the keyboard", 552.0f, keyTop + 100.0f, -1, -1 },
        { "below the keyboard", c3, keyTop + 114.0f, -1, -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const int note = view->noteAt ({ c.x, c.y });
        EXPECT_EQ (note, c.note);
        if (c.velocity >= 0 && note >= 0)
        {
            EXPECT_EQ (view->velocityAt (note, { c.x, c.y }), c.velocity);
        }
    }
}

TEST_F (SeaFixture, APressAndReleaseComeOutAsAChordAndItsRelease)
{
    SoundingNotes output;
    press (centreOf (60));
    EXPECT_EQ (view->getHeldNote(), 60);
    runInto (output, 4800);
    EXPECT_GE (output.notes().size(), 3u);

    release (centreOf (60));
    EXPECT_EQ (view->getHeldNote(), -1);
    runInto (output, 4800);
    EXPECT_TRUE (output.silent());
}

TEST_F (SeaFixture, AGlissandoReleasesEachKeyBeforePlayingTheNext)
{
    SoundingNotes output;
    press (centreOf (60));
    runInto (output, 2048);
    for (const int note : { 62, 64, 65 })
    {
        drag (centreOf (note));
        EXPECT_EQ (view->getHeldNote(), note);
        runInto (output, 2048);
    }
    drag ({ 300.0f, 20.0f }); // off the keyboard: the last key keeps sounding
    EXPECT_EQ (view->getHeldNote(), 65);
    EXPECT_FALSE (output.silent());
    release ({ 300.0f, 20.0f });
    runInto (output, 4800);
    EXPECT_TRUE (output.silent());
}

TEST_F (SeaFixture, DeletingTheViewWithAKeyHeldLeavesNothingSounding)
{
    SoundingNotes output;
    press (centreOf (64));
    runInto (output, 4800);
    ASSERT_FALSE (output.silent());
    view.reset();
    runInto (output, 4800);
    EXPECT_TRUE (output.silent());
}

TEST_F (SeaFixture, AReleaseThatFindsTheQueueFullIsNotLost)
{
    press (centreOf (60));
    // Fill the interface note queue with presses of a key nobody plays, then let that key go too.
    while (harness.processor.pushUiNote (0, 100, false))
    {
    }
    release (centreOf (60));
    EXPECT_TRUE (harness.processor.pushUiNote (0, 0, false));
    const auto out = harness.runSamples (4800, 512);
    SoundingNotes output;
    output.follow (out);
    EXPECT_FALSE (notesOn (out).empty());
    EXPECT_TRUE (output.silent());
}

// The audio engine stopped (no block runs) while the key is clicked far more often than the
// interface note queue holds, the window perhaps closed meanwhile: when blocks run again, the last
// chord still ends.
TEST_F (SeaFixture, ClicksWhileNoBlockRunsLeaveNothingSounding)
{
    for (const bool closeTheView : { false, true })
    {
        for (const int clicks : { 127, 128, 500 })
        {
            SCOPED_TRACE (juce::String (clicks) + (closeTheView ? " clicks, view closed" : " clicks"));
            view = std::make_unique<SeaView> (harness.processor);
            view->setSize (564, 268);
            for (int i = 0; i < clicks; ++i)
            {
                press (centreOf (60));
                release (centreOf (60));
                view->tick();
            }
            if (closeTheView)
                view.reset();
            SoundingNotes output;
            for (int block = 0; block < 4; ++block)
            {
                runInto (output, 512);
                if (view != nullptr)
                    view->tick();
            }
            EXPECT_TRUE (output.silent());
        }
    }
}

TEST_F (SeaFixture, TheLastChordIsNamedAfterItIsPlayed)
{
    view->tick();
    EXPECT_FALSE (view->getLabel().valid);

    press (centreOf (57));
    harness.runSamples (1024, 512);
    view->tick();
    EXPECT_TRUE (view->getLabel().valid);
    EXPECT_FALSE (view->getLabel().symbol.empty());
    EXPECT_FALSE (view->getLabel().notes.empty());
    release (centreOf (57));
}

TEST_F (SeaFixture, BubblesStartOnlyFromKeysOfTheDrawnKeyboard)
{
    for (const int note : { 0, 35, 85, 127 })
        view->emitBubble (note, false, 0.0f);
    EXPECT_EQ (view->countActiveBubbles(), 0);
    view->emitBubble (36, false, 0.0f);
    view->emitBubble (84, true, 0.0f);
    EXPECT_EQ (view->countActiveBubbles(), 2);
    for (int i = 0; i < 200; ++i)
        view->emitBubble (60, false, 0.0f);
    EXPECT_EQ (view->countActiveBubbles(), SeaWater::maxBubbles);
}

TEST_F (SeaFixture, AChordReachingPastTheKeyboardBubblesOnlyForItsNotesOnIt)
{
    // Two octaves up, the upper voices of the chord leave the drawn keyboard (36..84).
    harness.set ("octave", 2.0f);
    harness.set ("highNote", 127.0f);
    harness.noteOn (1, 57, 100);
    harness.run (512);
    const auto info = harness.processor.readLastChord();
    int onKeyboard = 0;
    int offKeyboard = 0;
    for (int i = 0; i < info.count; ++i)
        (info.notes[i] >= SeaView::lowestKey && info.notes[i] <= SeaView::highestKey ? onKeyboard : offKeyboard)++;
    ASSERT_GT (offKeyboard, 0);
    ASSERT_GT (onKeyboard, 0);

    view->tick();
    EXPECT_EQ (view->countActiveBubbles(), 3 * onKeyboard);
}

TEST_F (SeaFixture, SoundingAndHeldKeysAreDrawn)
{
    view->tick();
    const auto before = snapshot (*view);

    press (centreOf (60));
    harness.runSamples (4800, 512);
    view->tick();
    const auto after = snapshot (*view);

    uint32_t sounding[4] {};
    uint32_t held[4] {};
    harness.processor.getSoundingNoteMask (sounding);
    harness.processor.getHeldNoteMask (held);
    ASSERT_TRUE (maskHas (held, 60));

    int checkedSounding = 0;
    for (int note = SeaView::lowestKey; note <= SeaView::highestKey; ++note)
    {
        SCOPED_TRACE (note);
        const auto key = view->keyBounds (note);
        const juce::Point<float> body (key.getCentreX(), key.getY() + 0.25f * key.getHeight());
        const auto lit = pixel (after, body);
        if (maskHas (sounding, note))
        {
            ++checkedSounding;
            EXPECT_GT (lit.getGreen(), 150); // accent (4be3d6) or warm (ff8a65) body
            EXPECT_LT (pixel (before, body).getGreen(), 100);
        }
        else if (! isBlackKey[note % 12])
        {
            EXPECT_LT (lit.getGreen(), 100); // dark blue-green key
        }
    }
    EXPECT_GE (checkedSounding, 3);

    const auto heldKey = view->keyBounds (60);
    const auto mark = pixel (after, { heldKey.getCentreX(), heldKey.getBottom() - 20.0f });
    EXPECT_GT (mark.getRed(), 200);
    EXPECT_GT (mark.getGreen(), 200);
    EXPECT_GT (mark.getBlue(), 200);
    release (centreOf (60));
}

TEST_F (SeaFixture, InScaleKeysAreLighterThanTheOthers)
{
    harness.set ("root", 0.0f);  // C
    harness.set ("scale", 0.0f); // major
    view->tick();
    const auto image = snapshot (*view);
    const auto sample = [&] (int note) {
        const auto key = view->keyBounds (note);
        return pixel (image, { key.getCentreX(), key.getY() + 0.3f * key.getHeight() });
    };
    EXPECT_GT (sample (62).getGreen(), sample (61).getGreen());
    // Every white key of C major is in the scale; every black key out of it.
    for (int note = SeaView::lowestKey; note <= SeaView::highestKey; ++note)
        if (isBlackKey[note % 12])
            EXPECT_LT (sample (note).getGreen(), 40) << note;
        else
            EXPECT_GT (sample (note).getGreen(), 50) << note;
}

// Keys lit and unlit chord after chord are drawn into the kept keyboard key by key; the keyboard then
// looks exactly as one drawn whole at the same moment does, at the three window scales.
TEST_F (SeaFixture, KeysMendedOneByOneLookAsTheKeyboardDrawnWhole)
{
    ManualTickSources clock;
    view->setTickSources (clock);
    harness.set ("bass", 1.0f); // the bass key warm, the others in the accent colour
    const int chords[][3] = { { 48, 52, 55 }, { 50, 53, 57 }, { 43, 47, 50 }, { 60, 64, 67 }, { 45, 48, 52 } };

    for (const float scale : { 0.7f, 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        for (const auto& chord : chords)
            playAndPaint (chord, clock, scale);

        const auto mended = view->createComponentSnapshot (view->getLocalBounds(), true, scale);
        view->resized(); // everything drawn again whole at the next paint
        const auto whole = view->createComponentSnapshot (view->getLocalBounds(), true, scale);
        EXPECT_LE (largestDifference (mended, whole), 0);
    }
}

// A chord's name shown again after others is the one kept from before: it looks as one drawn afresh.
TEST_F (SeaFixture, AChordNameComingBackLooksAsOneDrawnAfresh)
{
    ManualTickSources clock;
    view->setTickSources (clock);
    const int chords[][3] = { { 48, 52, 55 }, { 50, 53, 57 }, { 43, 47, 50 }, { 48, 52, 55 }, { 50, 53, 57 } };
    std::vector<std::string> names;
    for (const auto& chord : chords)
    {
        playAndPaint (chord, clock, 1.0f);
        names.push_back (view->getLabel().symbol);
        harness.run (512);
    }
    ASSERT_NE (names[0], names[1]);
    ASSERT_EQ (names[4], names[1]);

    const auto kept = view->createComponentSnapshot (view->getLocalBounds(), true, 1.0f);
    view->resized(); // the name drawn afresh at the next paint
    const auto afresh = view->createComponentSnapshot (view->getLocalBounds(), true, 1.0f);
    EXPECT_EQ (largestDifference (kept, afresh), 0);
}

// At the fractional scales a desktop or a host gives a window, the sea with keys sounding (white and
// black, the bass warm) looks as the same scene drawn directly by the framework: what it keeps drawn
// leaves no seam across the keys and no soft edge along them. (The framework flattens a curve a little
// differently at another place on the pixels, so a rounded corner's pixel may differ on its own; a seam
// or an edge is a line of them.)
TEST_F (SeaFixture, KeptLayersLookAsTheSceneDrawnDirectlyAtFractionalScales)
{
    struct Backdrop : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff0b3040)); }
    } content;
    // Where the window lays it, so its corner falls between pixels.
    content.setSize (designWidth, designHeight);
    content.addAndMakeVisible (*view);
    view->setBounds (ContentLayout::sea);
    ManualTickSources clock;
    view->setTickSources (clock);
    harness.set ("bass", 1.0f);
    for (const int note : { 48, 52, 55, 61, 66, 70 })
        harness.noteOn (1, note, 100);
    harness.run (512);
    clock.now += 0.016;
    view->tick();

    for (const float scale : { 1.2f, 1.4f, 1.5f })
    {
        SCOPED_TRACE (scale);
        view->setLayersKept (true);
        const auto kept = content.createComponentSnapshot (content.getLocalBounds(), true, scale);
        view->setLayersKept (false);
        const auto direct = content.createComponentSnapshot (content.getLocalBounds(), true, scale);
        const auto onScreen = ContentLayout::sea.toFloat()
                                  .transformedBy (juce::AffineTransform::scale (scale))
                                  .getSmallestIntegerContainer();
        EXPECT_LE (longestDifferingRun (kept, direct, onScreen, 3), 2);
    }
    view->setLayersKept (true);
    content.removeChildComponent (view.get());
}

TEST (SeaInTheWindow, ClosingTheEditorWithAKeyHeldLeavesNothingSounding)
{
    ProcessorHarness harness;
    std::unique_ptr<juce::AudioProcessorEditor> editor (harness.processor.createEditor());
    auto* window = dynamic_cast<MarivelAudioProcessorEditor*> (editor.get());
    ASSERT_NE (window, nullptr);
    auto& sea = window->getContent().getSea();
    const auto key = sea.keyBounds (62);
    sea.mouseDown (syntheticMouseEvent (sea, key.getCentre()));

    SoundingNotes output;
    output.follow (harness.runSamples (4800, 512));
    ASSERT_FALSE (output.silent());
    editor.reset();
    output.follow (harness.runSamples (4800, 512));
    EXPECT_TRUE (output.silent());
}
