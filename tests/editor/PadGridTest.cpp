/*
 * Drives a pad grid against a real processor and checks both what it shows and what it makes
 * sound. PadRig builds the grid at the window's size; its press and release send synthetic mouse
 * events to a tile, and block() runs one processor block and feeds the events to SoundingNotes,
 * which keeps the set of notes still held. padChord builds, through buildChord on its own, the
 * chord the note path should play, so each test can compare the grid's output against it. The grid
 * reads processor state only when update() is called, so tests tick it after each change before
 * checking tiles, labels or glow.
 */
#include "PadGrid.h"

#include "AllocationCounter.h"
#include "ChordBuilder.h"
#include "ProcessorHarness.h"
#include "SoundingNotes.h"
#include "SyntheticMouse.h"
#include "look/Palette.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>

using marivel::buildChord;
using marivel::ChordResult;
using marivel::PadSet;
using marivel::PadSlot;
using marivel::Voicing;

namespace
{
// One processor block per call to block(); the tests expect a press or release made before a block
// to show up in that block's events.
constexpr int blockSize = 512;

// Modifiers for a synthetic right click, which opens a tile's menu instead of playing its pad.
const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };

// A processor, its pad grid at the size the window gives it, and the notes sounding downstream.
struct PadRig
{
    PadRig()
    {
        // Strum and humanised timing are zeroed because the tests expect every note of a pressed
        // chord in the very next block.
        harness.set ("strum", 0.0f);
        harness.set ("humanTime", 0.0f);
        grid = std::make_unique<PadGrid> (harness.processor);
        // The size the window gives the grid; the layout test checks tile and pill positions
        // against these bounds.
        grid->setBounds (0, 0, 208, 258);
        // One tick so every tile has its label and note name before a test reads them.
        grid->update();
    }

    std::vector<OutEvent> block()
    {
        // Every block goes through sounding, so sounding.silent() reflects all events since the
        // rig was built, not just this block's.
        auto out = harness.run (blockSize);
        sounding.follow (out);
        return out;
    }

    void press (int pad)
    {
        auto& tile = grid->getTile (pad);
        // The point (20, 20) lies inside a tile, which is 101 by 52 at this grid size.
        tile.mouseDown (syntheticMouseEvent (tile, { 20.0f, 20.0f }));
    }

    void release (int pad)
    {
        auto& tile = grid->getTile (pad);
        tile.mouseUp (syntheticMouseEvent (tile, { 20.0f, 20.0f }));
    }

    ProcessorHarness harness;
    std::unique_ptr<PadGrid> grid;
    SoundingNotes sounding;
};

// The chord a pad plays, as the note path builds it in "Pads" mode, bass first.
std::set<int> padChord (MarivelAudioProcessor& processor, int pad)
{
    // Works on a copy, so forcing mode 3 here leaves the processor's own settings untouched.
    auto settings = processor.getChordSettings();
    settings.mode = 3;
    ChordResult result;
    std::set<int> notes;
    // The trigger note is padBase plus the pad index, and a fresh Voicing means no earlier chord
    // steers the voicing; a failed build returns an empty set.
    if (buildChord (settings, processor.getCurrentPads(), processor.getCurrentLearned(), settings.padBase + pad,
                    Voicing {}, result))
    {
        // A negative bassNote means the chord has no separate bass note.
        if (result.bassNote >= 0)
            notes.insert (result.bassNote);
        for (int i = 0; i < result.count; ++i)
            notes.insert (result.notes[i]);
    }
    return notes;
}

std::set<int> noteOnSet (const std::vector<OutEvent>& events)
{
    const auto list = notesOn (events);
    // Compared as a set, so the order of note-ons and repeated notes do not matter.
    return { list.begin(), list.end() };
}

std::set<int> pitchClasses (const std::set<int>& notes)
{
    std::set<int> classes;
    // Folds octaves away, for example 62 and 74 both give 2; MIDI notes are never negative, so the
    // remainder is 0 to 11.
    for (int n : notes)
        classes.insert (n % 12);
    return classes;
}

juce::String labelSymbol (PadTile& tile)
{
    return juce::String::fromUTF8 (tile.getLabel().symbol.c_str());
}
} // namespace

TEST (PadGrid, PressAndReleasePlayThePadsChordThroughTheProcessor)
{
    PadRig rig;
    // Fixed inversions, so each chord is the same whatever was played before it.
    auto pads = rig.harness.processor.getCurrentPads();
    for (auto& p : pads.pads)
        p.inversion = 0;
    rig.harness.processor.setPads (pads);
    // Two pads, each pressed, checked and released in turn; with inversions fixed, each expected
    // chord does not depend on the pad played before it.
    for (int pad : { 0, 5 })
    {
        const auto expected = padChord (rig.harness.processor, pad);
        ASSERT_FALSE (expected.empty());

        rig.press (pad);
        EXPECT_TRUE (rig.grid->getTile (pad).isPressed());
        const auto on = rig.block();
        EXPECT_EQ (noteOnSet (on), expected);
        EXPECT_EQ (rig.sounding.notes(), expected);

        // isActive follows the processor only after a tick, so update() comes between the block
        // and the check.
        rig.grid->update();
        EXPECT_TRUE (rig.grid->getTile (pad).isActive());

        rig.release (pad);
        rig.block();
        EXPECT_TRUE (rig.sounding.silent());
        rig.grid->update();
        EXPECT_FALSE (rig.grid->getTile (pad).isActive());
    }
}

TEST (PadGrid, RightClickOpensTheMenuAndSoundsNothing)
{
    PadRig rig;
    auto& tile = rig.grid->getTile (3);
    int menusShown = 0;
    // Stands in for the real popup, so the test can count menus and check that each is anchored to
    // the tile.
    tile.launchMenu = [&] (juce::PopupMenu, juce::PopupMenu::Options options, std::function<void (int)>) {
        ++menusShown;
        EXPECT_EQ (options.getTargetComponent(), &tile);
    };

    tile.mouseDown (syntheticMouseEvent (tile, { 10.0f, 10.0f }, rightButton));
    // Neither half of the right click may produce an event, and only one menu opens for the pair.
    EXPECT_EQ (rig.block().size(), 0u);
    tile.mouseUp (syntheticMouseEvent (tile, { 10.0f, 10.0f }, rightButton));
    EXPECT_EQ (rig.block().size(), 0u);
    EXPECT_EQ (menusShown, 1);
    EXPECT_FALSE (tile.isPressed());
}

TEST (PadGrid, MenuChoicesChangeOneFieldOfThePadAndItsLabel)
{
    struct Case
    {
        int id;
        int degree, type, inversion, octave;
    };
    // The hundreds digit of a menu id picks the field (1 degree, 2 type, 3 inversion, 4 octave)
    // and the rest is the value; octave ids are offset by 402, so 400 gives -2 and 404 gives +2.
    const Case cases[] = {
        { 102, 2, 1, 0, 0 },  // degree 3
        { 205, 0, 5, 0, 0 },  // "7"
        { 304, 0, 1, 4, 0 },  // "Auto (voice leading)"
        { 400, 0, 1, 0, -2 }, // octave -2
        { 404, 0, 1, 0, 2 },  // octave +2
    };
    for (const auto& c : cases)
    {
        PadRig rig;
        PadSet pads;
        for (auto& p : pads.pads)
            p = PadSlot { 0, 1, 0, 0 };
        rig.harness.processor.setPads (pads);
        rig.grid->update();
        auto& tile = rig.grid->getTile (4);
        const auto before = labelSymbol (tile);
        const auto notesBefore = padChord (rig.harness.processor, 4);

        tile.applyMenuChoice (c.id);
        const auto pad = rig.harness.processor.getCurrentPads().pads[4];
        EXPECT_EQ (pad.degree, c.degree) << c.id;
        EXPECT_EQ (pad.type, c.type) << c.id;
        EXPECT_EQ (pad.inversion, c.inversion) << c.id;
        EXPECT_EQ (pad.octave, c.octave) << c.id;
        EXPECT_EQ (rig.harness.processor.getCurrentPads().pads[3].type, 1) << "other pads stay";

        rig.grid->update();
        // Only the degree and type choices must change the label's symbol; inversion and octave
        // are checked through the notes instead.
        if (c.id == 102 || c.id == 205)
        {
            EXPECT_NE (labelSymbol (tile), before) << c.id;
        }
        // What sounds follows the edit too: the audio thread got the new pads.
        rig.press (4);
        EXPECT_EQ (noteOnSet (rig.block()), padChord (rig.harness.processor, 4)) << c.id;
        // The auto inversion is not required to build notes that differ from inversion 0, so only
        // the match with padChord is checked for it.
        if (c.id != 304)
        {
            EXPECT_NE (padChord (rig.harness.processor, 4), notesBefore) << c.id;
        }
        rig.release (4);
        rig.block();
        EXPECT_TRUE (rig.sounding.silent());
    }
}

TEST (PadGrid, DismissedMenuChangesNothingAndATickedItemRepublishes)
{
    PadRig rig;
    auto& tile = rig.grid->getTile (1);
    const auto before = rig.harness.processor.getCurrentPads().pads[1];
    // 0 and -1 are the results of a menu closed without a choice; memcmp compares the whole slot
    // byte for byte.
    tile.applyMenuChoice (0);
    tile.applyMenuChoice (-1);
    const auto after = rig.harness.processor.getCurrentPads().pads[1];
    EXPECT_EQ (std::memcmp (&before, &after, sizeof (PadSlot)), 0);

    // Choosing the item already ticked, for example 206 when the type is 6, must keep the type as
    // it was.
    tile.applyMenuChoice (200 + before.type);
    EXPECT_EQ (rig.harness.processor.getCurrentPads().pads[1].type, before.type);
}

TEST (PadGrid, MenuHeaderAndTicksFollowThePad)
{
    PadRig rig;
    PadSet pads;
    // Field order is degree, type, inversion, octave; degree 9 is outside the seven degree items,
    // so none of them is ticked below.
    pads.pads[4] = PadSlot { 9, 6, 2, -1 }; // degree 9 can come from a preset
    rig.harness.processor.setPads (pads);
    rig.grid->update();
    auto& tile = rig.grid->getTile (4);

    const auto menu = tile.buildMenu();
    juce::PopupMenu::MenuItemIterator top (menu);
    ASSERT_TRUE (top.next());
    EXPECT_TRUE (top.getItem().isSectionHeader);
    // The header numbers pads from 1, so tile index 4 shows as PAD 5.
    EXPECT_EQ (top.getItem().text, "PAD 5  -  " + labelSymbol (tile));

    std::map<juce::String, std::vector<int>> ticked;
    std::map<juce::String, int> counts;
    while (top.next())
    {
        const auto& item = top.getItem();
        ASSERT_NE (item.subMenu, nullptr);
        juce::PopupMenu::MenuItemIterator sub (*item.subMenu);
        while (sub.next())
        {
            ++counts[item.text];
            if (sub.getItem().isTicked)
                ticked[item.text].push_back (sub.getItem().itemID);
        }
    }
    EXPECT_EQ (counts[juce::String::fromUTF8 (u8"Degré")], 7);
    EXPECT_EQ (counts[juce::String::fromUTF8 (u8"Type d'accord")], 12);
    EXPECT_EQ (counts["Renversement"], 5);
    EXPECT_EQ (counts["Octave"], 5);
    EXPECT_TRUE (ticked[juce::String::fromUTF8 (u8"Degré")].empty());
    // The ticks follow the id scheme: type 6 gives 206, inversion 2 gives 302, octave -1 gives
    // 401.
    EXPECT_EQ (ticked[juce::String::fromUTF8 (u8"Type d'accord")], std::vector<int> { 206 });
    EXPECT_EQ (ticked["Renversement"], std::vector<int> { 302 });
    EXPECT_EQ (ticked["Octave"], std::vector<int> { 401 });
}

TEST (PadGrid, APadThatBuildsNoNoteShowsDashesAndItsMenuHeaderIsThePadAlone)
{
    PadRig rig;
    // A D minor triad in a range that holds only the note C-2: every note folds out.
    rig.harness.set ("root", 2.0f);
    // Low and high note both 0, so the only note the range allows is 0, which the trigger names in
    // this file call C-2.
    rig.harness.set ("lowNote", 0.0f);
    rig.harness.set ("highNote", 0.0f);
    PadSet pads;
    pads.pads[4] = PadSlot { 0, 1, 0, 0 };
    rig.harness.processor.setPads (pads);
    rig.grid->update();
    auto& tile = rig.grid->getTile (4);
    EXPECT_FALSE (tile.getLabel().valid);

    // It still plays, and plays nothing.
    rig.press (4);
    EXPECT_TRUE (notesOn (rig.block()).empty());
    rig.release (4);
    rig.block();

    const auto menu = tile.buildMenu();
    juce::PopupMenu::MenuItemIterator top (menu);
    ASSERT_TRUE (top.next());
    // With no valid label the header carries no symbol after the pad number.
    EXPECT_EQ (top.getItem().text, "PAD 5");
}

TEST (PadGrid, TriggerNoteNamesFollowPadBase)
{
    PadRig rig;
    // The default pad base is 36, which this naming shows as C1, so the eight pads run from C1 to
    // G1.
    const char* low[] = { "C1", "C#1", "D1", "D#1", "E1", "F1", "F#1", "G1" };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (rig.grid->getTile (i).getNoteName(), low[i]);

    // 36 and 100 differ by a multiple of 64: a hash that kept padBase mod 64 would miss this change.
    rig.harness.set ("padBase", 100.0f);
    rig.grid->update();
    // 100 is 96 plus 4, and 96 is C6, so pad 0 names E6.
    EXPECT_EQ (rig.grid->getTile (0).getNoteName(), "E6");

    rig.harness.set ("padBase", 120.0f);
    rig.grid->update();
    // With base 120 the eight pads end on 127, the top MIDI note.
    const char* high[] = { "C8", "C#8", "D8", "D#8", "E8", "F8", "F#8", "G8" };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (rig.grid->getTile (i).getNoteName(), high[i]);
}

TEST (PadGrid, EveryLabelSettingIsInTheChangeKeyAndThePadsOwnFieldsAreNot)
{
    // Each of these settings, changed alone from its default, must change the label key, so the
    // grid relabels after any of them moves.
    const std::pair<const char*, float> relabelling[] = {
        { "lowNote", 40 }, { "highNote", 90 }, { "maxVoices", 3 }, { "spread", 2 },    { "bass", 1 },
        { "root", 2 },     { "scale", 4 },     { "octave", 1 },    { "transpose", 5 }, { "padBase", 48 },
    };
    for (const auto& [id, value] : relabelling)
    {
        ProcessorHarness h;
        const auto before = PadLabelKey::fromSettings (h.processor.getChordSettings());
        h.set (id, value);
        EXPECT_NE (PadLabelKey::fromSettings (h.processor.getChordSettings()), before) << id;
    }
    // Chord type and inversion stay out of the key, since each pad carries its own type and
    // inversion fields.
    for (const char* id : { "chordType", "inversion" })
    {
        ProcessorHarness h;
        const auto before = PadLabelKey::fromSettings (h.processor.getChordSettings());
        h.set (id, 2.0f);
        EXPECT_EQ (PadLabelKey::fromSettings (h.processor.getChordSettings()), before) << id;
    }
}

TEST (PadGrid, KeyChangeRelabelsEveryPad)
{
    PadRig rig;
    juce::StringArray before;
    for (int i = 0; i < 8; ++i)
        before.add (labelSymbol (rig.grid->getTile (i)));
    // Two semitones up, wrapping past 11, for example root 11 becomes 1; every one of the eight
    // labels must change.
    rig.harness.set ("root", (float) ((rig.harness.processor.getChordSettings().root + 2) % 12));
    rig.grid->update();
    for (int i = 0; i < 8; ++i)
        EXPECT_NE (labelSymbol (rig.grid->getTile (i)), before[i]) << i;
}

TEST (PadGrid, GenerateChangesThePadsReportsAndLeavesNothingStuck)
{
    PadRig rig;
    juce::StringArray statuses;
    rig.grid->onStatus = [&] (const juce::String& text, bool ok) {
        EXPECT_TRUE (ok);
        statuses.add (text);
    };

    rig.press (2);
    rig.block();
    EXPECT_FALSE (rig.sounding.silent());

    const auto before = rig.harness.processor.getCurrentPads();
    bool changed = false;
    // A single click is not required to produce different pads, so up to five tries are made
    // before the test fails.
    for (int attempt = 0; attempt < 5 && ! changed; ++attempt)
    {
        rig.grid->getGenerateButton().onClick();
        const auto after = rig.harness.processor.getCurrentPads();
        changed = std::memcmp (&before, &after, sizeof (PadSet)) != 0;
    }
    EXPECT_TRUE (changed);
    ASSERT_FALSE (statuses.isEmpty());
    EXPECT_EQ (statuses[0], juce::String::fromUTF8 (u8"PADS GÉNÉRÉS"));

    rig.block();
    // Pad 2 was held across the regeneration; releasing it must still end the chord it started.
    rig.release (2);
    rig.block();
    EXPECT_TRUE (rig.sounding.silent());

    // The new pads play from the next press (voice leading may move notes by octaves).
    rig.grid->update();
    rig.press (2);
    // Compared by pitch class because voice leading may move notes by octaves.
    EXPECT_EQ (pitchClasses (noteOnSet (rig.block())), pitchClasses (padChord (rig.harness.processor, 2)));
    rig.release (2);
    rig.block();
    EXPECT_TRUE (rig.sounding.silent());
}

TEST (PadGrid, DeletingTheGridWithAPadHeldLeavesNothingSounding)
{
    PadRig rig;
    rig.press (6);
    rig.block();
    ASSERT_FALSE (rig.sounding.silent());
    // Deleting the grid alone, with the pad still held, must end the chord by the next block and
    // leave no last pad recorded.
    rig.grid.reset();
    rig.block();
    EXPECT_TRUE (rig.sounding.silent());
    EXPECT_EQ (rig.harness.processor.getLastPadIndex(), -1);
}

TEST (PadGrid, ChangingPadBaseWhileAPadIsHeldStillReleasesItsChord)
{
    PadRig rig;
    rig.press (1);
    rig.block();
    ASSERT_FALSE (rig.sounding.silent());

    // The base moves while pad 1 is held; the release must still end the notes it started, not the
    // chord the new base would build.
    rig.harness.set ("padBase", 60.0f);
    rig.block();
    rig.grid->update();
    rig.release (1);
    rig.block();
    EXPECT_TRUE (rig.sounding.silent());
    EXPECT_EQ (rig.harness.processor.getLastPadIndex(), -1);

    // And the next press plays from the new base.
    rig.press (1);
    rig.block();
    rig.release (1);
    rig.block();
    EXPECT_TRUE (rig.sounding.silent());
}

// The audio engine stopped (no block runs) while a pad is clicked far more often than the interface
// note queue holds: when blocks run again, the last chord still ends and the pad goes dark.
TEST (PadGrid, ClicksWhileNoBlockRunsLeaveNothingSounding)
{
    // Every press is paired with a release, so whatever the queue dropped, the final state must be
    // silent; four blocks with ticks give the queue time to drain.
    for (const int clicks : { 127, 128, 500 })
    {
        SCOPED_TRACE (clicks);
        PadRig rig;
        for (int i = 0; i < clicks; ++i)
        {
            rig.press (3);
            rig.release (3);
            rig.grid->update();
        }
        for (int block = 0; block < 4; ++block)
        {
            rig.block();
            rig.grid->update();
        }
        EXPECT_TRUE (rig.sounding.silent());
        EXPECT_EQ (rig.harness.processor.getLastPadIndex(), -1);
    }
}

TEST (PadGrid, LitPadGlowRisesThenSettlesBack)
{
    PadRig rig;
    auto& tile = rig.grid->getTile (0);
    // 0.3 is the resting glow; update() returns false while nothing on the grid animates.
    EXPECT_FLOAT_EQ (tile.getGlow(), 0.3f);
    EXPECT_FALSE (rig.grid->update());

    rig.press (0);
    rig.block();
    int ticks = 0;
    while (tile.getGlow() < 0.78f && ticks < 100)
    {
        EXPECT_TRUE (rig.grid->update());
        ++ticks;
    }
    // From rest to at least 0.78 takes exactly 23 ticks, which fixes the glow's rate of rise.
    EXPECT_EQ (ticks, 23);
    EXPECT_TRUE (rig.grid->update()); // a lit pad keeps animating

    rig.release (0);
    rig.block();
    ticks = 0;
    while (rig.grid->update() && ticks < 100)
        ++ticks;
    EXPECT_EQ (ticks, 23); // the 23rd tick settles the glow; the next one finds the tile at rest
    EXPECT_FLOAT_EQ (tile.getGlow(), 0.3f);
}

TEST (PadGrid, LayoutPlacesPillsAndTilesInTheirRows)
{
    PadRig rig;
    // The two pills sit in a 20-pixel row at the top; tiles are 101 by 52 with a 6-pixel gap (107
    // minus 101).
    EXPECT_EQ (rig.grid->getGenerateButton().getBounds(), juce::Rectangle<int> (44, 2, 76, 20));
    EXPECT_EQ (rig.grid->getDragPill().getBounds(), juce::Rectangle<int> (124, 2, 76, 20));
    // Pads fill from the bottom: tiles 0 and 1 sit at y 204, tiles 6 and 7 at y 30, a row pitch of
    // 58 (52 plus a 6 gap), and the bottom row ends at 256, inside the 258 height.
    EXPECT_EQ (rig.grid->getTile (0).getBounds(), juce::Rectangle<int> (0, 204, 101, 52));
    EXPECT_EQ (rig.grid->getTile (1).getBounds(), juce::Rectangle<int> (107, 204, 101, 52));
    EXPECT_EQ (rig.grid->getTile (6).getBounds(), juce::Rectangle<int> (0, 30, 101, 52));
    EXPECT_EQ (rig.grid->getTile (7).getBounds(), juce::Rectangle<int> (107, 30, 101, 52));

    // Bounds far smaller than the layout needs must still give each tile a height of zero or more.
    rig.grid->setBounds (0, 0, 10, 5); // too small for anything: nothing negative
    for (int i = 0; i < 8; ++i)
        EXPECT_GE (rig.grid->getTile (i).getHeight(), 0);
}

TEST (PadGrid, TheDragPillsTipNamesNoHost)
{
    PadRig rig;
    const auto tip = rig.grid->getDragPill().getTooltip();
    EXPECT_TRUE (tip.contains ("clip MIDI de la progression des pads. Clic : export .mid"));
    EXPECT_FALSE (tip.containsIgnoreCase ("ableton"));
}

TEST (PadGrid, TilesDrawTheirBodyLiquidAndLitOutline)
{
    PadRig rig;
    auto& tile = rig.grid->getTile (0);
    const auto rest = tile.createComponentSnapshot (tile.getLocalBounds(), true, 1.0f);
    // Inside the body near its top: the dark background; near the bottom: teal liquid over it.
    const auto top = rest.getPixelAt (50, 4);
    const auto bottom = rest.getPixelAt (50, 48);
    EXPECT_LT (top.getBrightness(), 0.15f);
    EXPECT_GT (bottom.getFloatBlue(), top.getFloatBlue());

    rig.press (0);
    rig.block();
    rig.grid->update();
    const auto lit = tile.createComponentSnapshot (tile.getLocalBounds(), true, 1.0f);
    // Once lit, the outline row at y 1 moves close to the accent colour's green and is greener
    // than at rest.
    const auto edge = lit.getPixelAt (50, 1);
    EXPECT_NEAR (edge.getFloatGreen(), Palette::accent.getFloatGreen(), 0.2f);
    EXPECT_GT (edge.getFloatGreen(), rest.getPixelAt (50, 1).getFloatGreen());
    rig.release (0);
    rig.block();

    // At twice the scale the tile's cached image is twice its size: the snapshot keeps its geometry.
    const auto doubled = tile.createComponentSnapshot (tile.getLocalBounds(), true, 2.0f);
    EXPECT_EQ (doubled.getWidth(), 2 * tile.getWidth());
    // At scale 2, pixel (100, 8) covers the same spot as (50, 4) at scale 1, so it must be just as
    // dark.
    EXPECT_LT (doubled.getPixelAt (100, 8).getBrightness(), 0.15f);
}

TEST (PadGrid, ClosingTheWindowWithAPadHeldLeavesNothingSounding)
{
    ProcessorHarness harness;
    SoundingNotes sounding;
    std::unique_ptr<juce::AudioProcessorEditor> editor (harness.processor.createEditor());
    ASSERT_NE (editor, nullptr);

    // The editor builds its own grid; a recursive search through the children finds it.
    std::function<PadGrid*(juce::Component&)> findGrid = [&] (juce::Component& c) -> PadGrid* {
        if (auto* grid = dynamic_cast<PadGrid*> (&c))
            return grid;
        for (auto* child : c.getChildren())
            if (auto* grid = findGrid (*child))
                return grid;
        return nullptr;
    };
    auto* grid = findGrid (*editor);
    ASSERT_NE (grid, nullptr);

    auto& tile = grid->getTile (3);
    tile.mouseDown (syntheticMouseEvent (tile, { 20.0f, 20.0f }));
    sounding.follow (harness.run (blockSize));
    ASSERT_FALSE (sounding.silent());

    // Closing the whole editor, with tile 3 held, must end its chord by the next block.
    editor.reset();
    sounding.follow (harness.run (blockSize));
    EXPECT_TRUE (sounding.silent());
}

TEST (PadGrid, ASteadyTickAllocatesNothing)
{
    PadRig rig;
    // Thirty ticks first, so labels are built and glows settled before allocations are counted.
    for (int i = 0; i < 30; ++i)
        rig.grid->update(); // labels made, glows settled
    {
        AllocationScope scope;
        for (int i = 0; i < 10; ++i)
            rig.grid->update();
        EXPECT_EQ (scope.count(), 0) << "idle";
    }

    rig.press (5);
    rig.block();
    for (int i = 0; i < 30; ++i)
        rig.grid->update();
    {
        // A lit pad keeps animating, so every tick returns true, yet ten of them must still
        // allocate nothing.
        AllocationScope scope;
        for (int i = 0; i < 10; ++i)
            EXPECT_TRUE (rig.grid->update());
        EXPECT_EQ (scope.count(), 0) << "a lit pad";
    }
    rig.release (5);
    rig.block();
}
