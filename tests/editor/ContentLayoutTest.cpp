/*
 * Checks the editor content against a fixed table of placements in design units: each parameter
 * control's bounds, control kind and tab, the bounds of the other views, which components each tab
 * shows, and that moving a control or the host parameter keeps both sides in step. The
 * ContentLayout fixture opens a window over a processor harness, and every test reads the content
 * through it. Tab membership comes from getTabMembers, where a tab of -1 marks header components
 * that stay visible on every tab; the visibility and count checks rest on that list. Controls are
 * found by component ID, which the tests expect to equal the parameter ID.
 */
#include "EditorTestSupport.h"
#include "SyntheticMouse.h"

#include "ParameterIds.h"
#include "controls/ChoiceControl.h"
#include "controls/Knob.h"
#include "controls/PillToggle.h"
#include "look/LiquidLook.h"

#include <gtest/gtest.h>

using marivel::parameterIds;

namespace
{
// The kind a placement expects; kindOf derives the same value from a live control so the two can
// be compared.
enum class Kind
{
    choice,
    toggle,
    knob,
    bipolarKnob
};

// One row of the expected layout: the tab that shows the control, the component ID it is found by,
// its kind and its bounds relative to the content.
struct Placement
{
    // Header controls must stay visible whichever tab is current, as
    // ChordTabIsShownAtStartAndOneTabAtATime checks.
    int tab; // -1 header
    const char* id;
    Kind kind;
    juce::Rectangle<int> bounds;
};

// Every control's final bounds in design units, as the layout gives them.
const Placement placements[] = {
    { -1, "mode", Kind::choice, { 18, 44, 164, 38 } },
    { -1, "root", Kind::choice, { 18, 88, 62, 38 } },
    { -1, "scale", Kind::choice, { 82, 88, 100, 38 } },
    { -1, "style", Kind::choice, { 18, 132, 164, 38 } },
    { 0, "chordType", Kind::choice, { 292, 58, 73, 38 } },
    { 0, "outOfScale", Kind::choice, { 369, 58, 73, 38 } },
    { 0, "blackKeys", Kind::choice, { 446, 58, 73, 38 } },
    { 0, "fixedShape", Kind::choice, { 523, 58, 73, 38 } },
    { 0, "padBase", Kind::knob, { 754, 46, 73, 66 } },
    { 0, "outChannel", Kind::knob, { 292, 116, 73, 66 } },
    { 0, "preview", Kind::toggle, { 362, 136, 87, 26 } },
    { 0, "previewLevel", Kind::knob, { 446, 116, 73, 66 } },
    { 1, "inversion", Kind::choice, { 292, 58, 73, 38 } },
    { 1, "spread", Kind::choice, { 369, 58, 73, 38 } },
    { 1, "maxVoices", Kind::knob, { 446, 46, 73, 66 } },
    { 1, "bass", Kind::choice, { 523, 58, 73, 38 } },
    { 1, "lowNote", Kind::knob, { 292, 116, 73, 66 } },
    { 1, "highNote", Kind::knob, { 369, 116, 73, 66 } },
    { 1, "octave", Kind::bipolarKnob, { 446, 116, 73, 66 } },
    { 1, "transpose", Kind::bipolarKnob, { 523, 116, 73, 66 } },
    { 2, "strum", Kind::knob, { 292, 46, 73, 66 } },
    { 2, "strumDir", Kind::choice, { 369, 58, 73, 38 } },
    { 2, "strumSync", Kind::toggle, { 439, 66, 87, 26 } },
    { 2, "strumSyncRate", Kind::choice, { 523, 58, 73, 38 } },
    { 2, "humanTime", Kind::knob, { 600, 46, 73, 66 } },
    { 2, "humanVel", Kind::knob, { 677, 46, 73, 66 } },
    { 2, "durMode", Kind::choice, { 754, 58, 73, 38 } },
    { 2, "duration", Kind::choice, { 831, 58, 73, 38 } },
    { 2, "latch", Kind::toggle, { 901, 66, 87, 26 } },
    { 2, "velMode", Kind::choice, { 292, 128, 73, 38 } },
    { 2, "velFixed", Kind::knob, { 369, 116, 73, 66 } },
    { 2, "velCurve", Kind::bipolarKnob, { 446, 116, 73, 66 } },
    { 2, "balBass", Kind::knob, { 523, 116, 73, 66 } },
    { 2, "balMid", Kind::knob, { 600, 116, 73, 66 } },
    { 2, "balTop", Kind::knob, { 677, 116, 73, 66 } },
};

// Classifies a control by trying each class in turn; a Knob counts as bipolar only when its slider
// carries LiquidLook's bipolar property set to true.
Kind kindOf (juce::Component& control)
{
    if (dynamic_cast<ChoiceControl*> (&control) != nullptr)
        return Kind::choice;
    if (dynamic_cast<PillToggle*> (&control) != nullptr)
        return Kind::toggle;
    auto* knob = dynamic_cast<Knob*> (&control);
    // A component that is none of the three classes fails the test here and is then reported as
    // Kind::knob.
    EXPECT_NE (knob, nullptr);
    return knob != nullptr && (bool) knob->getSlider().getProperties()[LiquidLook::bipolarProperty] ? Kind::bipolarKnob
                                                                                                    : Kind::knob;
}

class ContentLayout : public ::testing::Test
{
protected:
    // The harness is declared first, so it exists before the window is built from it.
    ProcessorHarness harness;
    OpenWindow window { harness };
    MarivelContent& content() { return *window.content; }

    // Collects only members with a tab of 0 or more, so header controls never enter the per-tab
    // counts.
    std::vector<juce::Component*> visibleTabMembers()
    {
        std::vector<juce::Component*> visible;
        for (const auto& member : content().getTabMembers())
            if (member.tab >= 0 && member.component->isVisible())
                visible.push_back (member.component);
        return visible;
    }
};

TEST_F (ContentLayout, ContentIsTheDesignSize)
{
    // 1000 × 470 is the design size that the placement table's units refer to, and the content
    // sits at its parent's origin.
    EXPECT_EQ (content().getBounds(), juce::Rectangle<int> (0, 0, 1000, 470));
    EXPECT_TRUE (content().isOpaque());
}

TEST_F (ContentLayout, EveryControlSitsInItsCellWithItsKindAndTab)
{
    // The table has 35 rows: 4 header, 8 on tab 0, 8 on tab 1 and 15 on tab 2. A control added to
    // the content without a row here fails this count.
    ASSERT_EQ (content().getControls().size(), (int) std::size (placements));

    for (const auto& p : placements)
    {
        auto* control = content().findChildWithID (p.id);
        ASSERT_NE (control, nullptr) << p.id;
        EXPECT_EQ (control->getBounds(), p.bounds) << p.id;
        EXPECT_TRUE (kindOf (*control) == p.kind) << p.id;

        // Each control, header ones included, must also appear in the tab member list with the
        // table's tab.
        const auto& members = content().getTabMembers();
        const auto member =
            std::find_if (members.begin(), members.end(), [control] (const auto& m) { return m.component == control; });
        ASSERT_NE (member, members.end()) << p.id;
        EXPECT_EQ (member->tab, p.tab) << p.id;
    }
}

TEST_F (ContentLayout, EveryParameterHasExactlyOneBoundControl)
{
    // For every parameter ID, counts the controls with that component ID so a duplicate or missing
    // control is caught, then checks that the one found is bound, whichever of the three classes
    // it is.
    for (const auto* id : parameterIds)
    {
        int found = 0;
        for (auto* control : content().getControls())
            found += control->getComponentID() == id ? 1 : 0;
        EXPECT_EQ (found, 1) << id;

        auto* control = content().findChildWithID (id);
        ASSERT_NE (control, nullptr) << id;
        // A control of none of these classes gets no bound check.
        if (auto* knob = dynamic_cast<Knob*> (control))
        {
            EXPECT_TRUE (knob->isBound()) << id;
        }
        else if (auto* choice = dynamic_cast<ChoiceControl*> (control))
        {
            EXPECT_TRUE (choice->isBound()) << id;
        }
        else if (auto* toggle = dynamic_cast<PillToggle*> (control))
        {
            EXPECT_TRUE (toggle->isBound()) << id;
        }
    }
}

TEST_F (ContentLayout, ViewsSitWhereTheLayoutPutsThem)
{
    // Expected placement of a view that is not a parameter control; name labels the failure
    // message.
    struct ViewPlace
    {
        juce::Component* view;
        juce::Rectangle<int> bounds;
        const char* name;
    };
    auto& c = content();
    // The learn box and the voicing view overlap from x 600. That works only because they belong
    // to tabs 0 and 1, which are never shown together.
    const ViewPlace views[] = {
        { &c.getPresetBar(), { 300, 6, 420, 26 }, "preset bar" },
        { &c.getPanicButton(), { 848, 9, 56, 20 }, "PANIC" },
        { &c.getInfoButton(), { 966, 9, 20, 20 }, "info" },
        { &c.getAnalyseButton(), { 122, 174, 62, 18 }, "ANALYSER" },
        { &c.getScaleResultButton (0), { 16, 195, 168, 20 }, "scale 0" },
        { &c.getScaleResultButton (1), { 16, 216, 168, 20 }, "scale 1" },
        { &c.getScaleResultButton (2), { 16, 237, 168, 20 }, "scale 2" },
        { &c.getWhirlpool(), { 12, 262, 176, 180 }, "whirlpool" },
        { &c.getTabSelector(), { 204, 52, 76, 124 }, "tabs" },
        { &c.getSea(), { 196, 192, 564, 268 }, "sea" },
        { &c.getPads(), { 774, 196, 208, 258 }, "pads" },
        { &c.getLearnBox(), { 600, 48, 150, 64 }, "learn box" },
        { &c.getVoicingView(), { 600, 46, 381, 136 }, "voicing view" },
    };

    for (const auto& v : views)
    {
        EXPECT_EQ (v.view->getBounds(), v.bounds) << v.name;
        // Each view must be a direct child of the content, so its bounds are in the same
        // coordinates as the table above.
        EXPECT_EQ (v.view->getParentComponent(), &c) << v.name;
    }
}

TEST_F (ContentLayout, LearnBoxAndVoicingViewBelongToTheirTabs)
{
    const auto& members = content().getTabMembers();
    // Returns the tab a component is registered on, or -9 when it is not in the member list at
    // all, a value that differs from every tab in the table.
    const auto tabOf = [&] (juce::Component* component) {
        const auto it = std::find_if (members.begin(), members.end(),
                                      [component] (const auto& m) { return m.component == component; });
        return it == members.end() ? -9 : it->tab;
    };
    EXPECT_EQ (tabOf (&content().getLearnBox()), 0);
    EXPECT_EQ (tabOf (&content().getVoicingView()), 1);
    // 37 members: the 35 table controls plus the learn box and the voicing view.
    EXPECT_EQ ((int) members.size(), 37);
}

TEST_F (ContentLayout, ChordTabIsShownAtStartAndOneTabAtATime)
{
    // Tab 0 has 8 controls plus the learn box, tab 1 has 8 plus the voicing view, and tab 2 has
    // its 15 controls.
    const int expectedCounts[] = { 9, 9, 15 }; // controls of each tab plus the learn box / voicing view

    // The order 0, 2, 1, 0 checks the start state, then two switches, then a return to the first
    // tab.
    for (int tab : { 0, 2, 1, 0 })
    {
        // The first pass must see tab 0 without any switch, which proves it is the start tab.
        // Every later pass switches, including the final return to 0.
        if (tab != 0 || content().getCurrentTab() != 0)
            content().getTabSelector().onChange (tab); // what a click on that pill does

        EXPECT_EQ (content().getCurrentTab(), tab);
        const auto visible = visibleTabMembers();
        EXPECT_EQ ((int) visible.size(), expectedCounts[tab]) << "tab " << tab;

        // Header members (tab < 0) must be visible on every tab, and tab members only on the
        // current one.
        for (const auto& member : content().getTabMembers())
            EXPECT_EQ (member.component->isVisible(), member.tab < 0 || member.tab == tab)
                << member.component->getComponentID() << " on tab " << tab;
    }
}

TEST_F (ContentLayout, ClickOnATabPillShowsThatTab)
{
    auto& selector = content().getTabSelector();
    const auto now = juce::Time::getCurrentTime();
    // At x 30 and five sixths of the selector's height, the point lies in the middle of the bottom
    // third; the test expects that spot to select tab 2.
    const juce::Point<float> onPlay { 30.0f, (float) selector.getHeight() * 5.0f / 6.0f };
    selector.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), onPlay,
                                          juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                          &selector, &selector, now, onPlay, now, 1, false));
    EXPECT_EQ (content().getCurrentTab(), 2);
    // latch is on tab 2 and chordType on tab 0, so their visibility confirms that the switch was
    // applied and not only recorded.
    EXPECT_TRUE (content().findChildWithID ("latch")->isVisible());
    EXPECT_FALSE (content().findChildWithID ("chordType")->isVisible());
}

TEST_F (ContentLayout, MovingAControlSetsItsParameterInsideAHostGesture)
{
    // Records begin and end gesture calls per parameter index on the processor; they are read at
    // the end of the test.
    GestureCounter gestures (harness.processor);
    auto& processor = harness.processor;

    // A drag up the knob, as the user makes it.
    auto& slider = dynamic_cast<Knob&> (*content().findChildWithID ("strum")).getSlider();
    // The end point lies 60 pixels above the start, past the slider's top, so the strum parameter
    // is expected to end above 0.
    const juce::Point<float> start { 36.0f, 20.0f }, end { 36.0f, -40.0f };
    slider.mouseDown (syntheticMouseEvent (slider, start));
    slider.mouseDrag (syntheticMouseEvent (slider, end, start));
    slider.mouseUp (syntheticMouseEvent (slider, end, start));
    EXPECT_GT (parameterOf (processor, "strum").getValue(), 0.0f);
    // After the drag, the slider must hold the parameter's normalized value converted back to its
    // real range.
    EXPECT_DOUBLE_EQ (slider.getValue(),
                      parameterOf (processor, "strum").convertFrom0to1 (parameterOf (processor, "strum").getValue()));

    auto& choice = dynamic_cast<ChoiceControl&> (*content().findChildWithID ("spread"));
    // Combo box IDs are the choice index plus one, so ID 3 selects index 2.
    choice.getComboBox().setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (parameterOf (processor, "spread")).getIndex(), 2);

    auto& toggle = dynamic_cast<PillToggle&> (*content().findChildWithID ("latch"));
    toggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (dynamic_cast<juce::AudioParameterBool&> (parameterOf (processor, "latch")).get());

    // Each of the three control kinds must open at least one gesture and close every gesture it
    // opens.
    for (const auto* id : { "strum", "spread", "latch" })
    {
        const auto index = parameterOf (processor, id).getParameterIndex();
        EXPECT_GE (gestures.begun[index], 1) << id;
        EXPECT_EQ (gestures.begun[index], gestures.ended[index]) << id;
    }
}

TEST_F (ContentLayout, HostChangesMoveTheControlsAlsoOnHiddenTabs)
{
    // With tab 2 shown, spread and octave (tab 1) and preview (tab 0) are all hidden while the
    // host changes them.
    content().showTab (2); // VOICING and CHORD hidden
    auto& spread = parameterOf (harness.processor, "spread");
    auto& octave = parameterOf (harness.processor, "octave");
    auto& preview = parameterOf (harness.processor, "preview");
    // convertTo0to1 turns the real values into the normalized form that setValueNotifyingHost
    // takes.
    spread.setValueNotifyingHost (spread.convertTo0to1 (4.0f));
    octave.setValueNotifyingHost (octave.convertTo0to1 (-2.0f));
    preview.setValueNotifyingHost (1.0f);

    content().showTab (1);
    // Choice value 4 shows as combo ID 5, the same index-plus-one mapping as in the gesture test.
    EXPECT_EQ (dynamic_cast<ChoiceControl&> (*content().findChildWithID ("spread")).getComboBox().getSelectedId(), 5);
    EXPECT_DOUBLE_EQ (dynamic_cast<Knob&> (*content().findChildWithID ("octave")).getSlider().getValue(), -2.0);
    content().showTab (0);
    EXPECT_TRUE (dynamic_cast<PillToggle&> (*content().findChildWithID ("preview")).getToggleState());
}
} // namespace
