/*
 * Tests the parameter-bound controls (Knob, PillToggle and ChoiceControl) against a real
 * processor's parameter state. GestureWatch listens to one parameter and records gesture begins,
 * ends and whether each value change came inside a gesture. This lets a test check that a UI edit
 * reaches the host wrapped in one gesture. setFromHost writes a value the way a host would, so
 * tests can check that a control follows it even when hidden. Painting tests attach LiquidLook,
 * draw into snapshots or bare images, and check chosen pixels, then set the look and feel back to
 * nullptr.
 */
#include "ControlTestSupport.h"

#include "PluginProcessor.h"
#include "controls/ChoiceControl.h"
#include "controls/Knob.h"
#include "controls/PillToggle.h"
#include "look/DrawingHelpers.h"
#include "look/LiquidLook.h"
#include "look/Palette.h"

#include <gtest/gtest.h>

#include <cmath>

using controltest::describePixel;
using controltest::mouseEventAt;
using controltest::pixelAt;
using controltest::pixelNear;
using controltest::snapshot;

namespace
{
// Counts a parameter's host gestures and whether its value changed inside one.
struct GestureWatch : juce::AudioProcessorParameter::Listener
{
    // Registers on construction and unregisters on destruction, so a watch only counts events from
    // its own lifetime.
    explicit GestureWatch (juce::RangedAudioParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureWatch() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override
    {
        ++changes;
        // Both flags are sticky: once a change has been seen inside or outside a gesture, the flag
        // stays true for the rest of the watch's life.
        changedInsideGesture = changedInsideGesture || inGesture;
        changedOutsideGesture = changedOutsideGesture || ! inGesture;
    }

    void parameterGestureChanged (int, bool starting) override
    {
        (starting ? begins : ends)++;
        inGesture = starting;
    }

    juce::RangedAudioParameter& parameter;
    int begins = 0, ends = 0, changes = 0;
    bool inGesture = false, changedInsideGesture = false, changedOutsideGesture = false;
};

class ParameterControlsTest : public ::testing::Test
{
protected:
    // The paint-cache user is declared first, so it is built before the processor and the look and
    // is destroyed after them.
    ParameterControlsTest() : user (std::make_unique<SharedPaintCacheUser>()) {}

    juce::RangedAudioParameter& parameter (const char* id) { return *state.getParameter (id); }

    // Converts the normalised 0..1 value back into the parameter's own range, so a velFixed typed
    // as 64 reads back as 64.
    float valueOf (const char* id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }

    void setFromHost (const char* id, float value)
    {
        auto& p = parameter (id);
        // The write is bracketed by begin and end gesture calls and notifies the host, as a
        // host-driven change would, so any attachment listening to the parameter receives it.
        p.beginChangeGesture();
        p.setValueNotifyingHost (p.convertTo0to1 (value));
        p.endChangeGesture();
    }

    std::unique_ptr<SharedPaintCacheUser> user;
    MarivelAudioProcessor processor;
    // A reference into the processor, valid only because it is declared after processor.
    juce::AudioProcessorValueTreeState& state = processor.getParameterState();
    LiquidLook look;
};

// The thumb's centre inside a knob, computed from the slider's own layout.
juce::Point<float> thumbCentre (Knob& knob, float proportion)
{
    // The look's slider bounds are local to the slider, so adding the slider's position moves them
    // into the knob's coordinates, where snapshots are taken.
    auto& slider = knob.getSlider();
    const auto area =
        slider.getLookAndFeel().getSliderLayout (slider).sliderBounds.toFloat() + slider.getPosition().toFloat();
    // The radius of the largest circle that fits, capped at LiquidLook::maxKnobSize and taken 3
    // units inwards; the test assumes the thumb lies on this circle.
    const float radius = juce::jmin (area.getWidth(), area.getHeight(), LiquidLook::maxKnobSize) * 0.5f - 3.0f;
    const auto params = slider.getRotaryParameters();
    // Interpolates linearly between the rotary start and end angles: proportion 0 gives the start
    // angle and 1 gives the end.
    const float angle = params.startAngleRadians + proportion * (params.endAngleRadians - params.startAngleRadians);
    // Sine for x and minus cosine for y put angle 0 straight up, with angles growing clockwise in
    // screen coordinates.
    return { area.getCentreX() + radius * std::sin (angle), area.getCentreY() - radius * std::cos (angle) };
}
} // namespace

TEST_F (ParameterControlsTest, DraggingAKnobMovesItsParameterInsideAHostGesture)
{
    for (const char* id : { "velFixed", "strum", "octave", "previewLevel" })
    {
        Knob knob (state, id, "Knob", false);
        // At 73 by 66 the layout test's first case applies: a 12-unit caption and a 54-unit slider
        // below it.
        knob.setBounds (0, 0, 73, 66);
        ASSERT_TRUE (knob.isBound()) << id;
        auto& slider = knob.getSlider();
        const double before = slider.getValue();
        GestureWatch watch (parameter (id));

        // Dragging up raises the value; 200 pixels cover the whole range.
        const juce::Point<float> start { 36.0f, 30.0f };
        slider.mouseDown (mouseEventAt (slider, start));
        slider.mouseDrag (mouseEventAt (slider, start.translated (0.0f, -40.0f)));
        // The release carries no modifiers because the button is no longer held.
        slider.mouseUp (mouseEventAt (slider, start.translated (0.0f, -40.0f), juce::ModifierKeys()));

        EXPECT_GT (slider.getValue(), before) << id;
        // The parameter must hold the slider's value within 0.01 after conversion back from 0..1,
        // so the drag reached the parameter.
        EXPECT_NEAR (valueOf (id), slider.getValue(), 0.01) << id;
        // Exactly one gesture is expected around the whole drag, with every change inside it.
        EXPECT_EQ (watch.begins, 1) << id;
        EXPECT_EQ (watch.ends, 1) << id;
        EXPECT_TRUE (watch.changedInsideGesture) << id;
        EXPECT_FALSE (watch.changedOutsideGesture) << id;
    }
}

TEST_F (ParameterControlsTest, TypedKnobValueReachesItsParameterInsideAHostGesture)
{
    Knob knob (state, "velFixed", "Vel fixe", false);
    knob.setBounds (0, 0, 73, 66);
    GestureWatch watch (parameter ("velFixed"));

    juce::Label* valueBox = nullptr;
    // Finds the slider's text box by scanning its children for a Label; if there were several, the
    // last one found would be used.
    for (auto* child : knob.getSlider().getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            valueBox = label;
    ASSERT_NE (valueBox, nullptr);

    // A synchronous notification makes the typed text reach the slider and the parameter without a
    // message loop.
    valueBox->setText ("64", juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (valueOf ("velFixed"), 64.0f);
    EXPECT_EQ (watch.begins, 1);
    EXPECT_TRUE (watch.changedInsideGesture);
    EXPECT_FALSE (watch.changedOutsideGesture);
}

TEST_F (ParameterControlsTest, HostChangeMovesTheKnobEvenWhenHidden)
{
    // The last argument is the bipolar flag, as BipolarFlagReachesTheLook shows.
    Knob knob (state, "transpose", "Transpo", true);
    // A hidden control must still follow host changes, so the check does not rely on painting or
    // visibility.
    knob.setVisible (false);

    setFromHost ("transpose", 7.0f);
    EXPECT_DOUBLE_EQ (knob.getSlider().getValue(), 7.0);

    setFromHost ("transpose", -12.0f);
    EXPECT_DOUBLE_EQ (knob.getSlider().getValue(), -12.0);
}

TEST_F (ParameterControlsTest, DoubleClickOrAltClickRestoresTheDefault)
{
    // Each case moves the knob away from its parameter's default and expects the default back
    // after a double click or an alt-click.
    const struct
    {
        const char* id;
        double moved;
        double expected;
    } cases[] = {
        { "velFixed", 20.0, 100.0 },
        { "padBase", 60.0, 36.0 },
        { "previewLevel", -3.0, -12.0 },
    };

    for (const auto& c : cases)
    {
        Knob knob (state, c.id, "Knob", false);
        knob.setBounds (0, 0, 73, 66);
        auto& slider = knob.getSlider();

        slider.setValue (c.moved, juce::sendNotificationSync);
        // The final argument gives a click count of 2, so the slider sees a real double click.
        slider.mouseDoubleClick (mouseEventAt (slider, { 36.0f, 20.0f }, juce::ModifierKeys::leftButtonModifier, 2));
        EXPECT_NEAR (valueOf (c.id), c.expected, 0.01) << c.id;

        slider.setValue (c.moved, juce::sendNotificationSync);
        const juce::ModifierKeys altClick (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
        slider.mouseDown (mouseEventAt (slider, { 36.0f, 20.0f }, altClick));
        // Alt stays held on release while the mouse button no longer is.
        slider.mouseUp (mouseEventAt (slider, { 36.0f, 20.0f }, juce::ModifierKeys::altModifier));
        EXPECT_NEAR (valueOf (c.id), c.expected, 0.01) << c.id;
    }
}

TEST_F (ParameterControlsTest, KnobThumbSitsAtTheDefaultValue)
{
    Knob knob (state, "velFixed", juce::String::fromUTF8 (u8"Vel fixe"), false);
    knob.setLookAndFeel (&look);
    knob.setBounds (0, 0, 73, 66);

    ASSERT_DOUBLE_EQ (knob.getSlider().getValue(), 100.0);
    // The default's place along the travel, from 0 to 1, used to find where the thumb must be
    // drawn.
    const float proportion = (float) knob.getSlider().valueToProportionOfLength (100.0);

    for (float scale : { 1.0f, 2.0f })
    {
        const auto image = snapshot (knob, scale);
        // thumbCentre works in unscaled units, so it is multiplied by the snapshot scale to land
        // on the image's pixels.
        const auto thumb = thumbCentre (knob, proportion) * scale;
        EXPECT_TRUE (pixelNear (image, (int) thumb.x, (int) thumb.y, Palette::white, 3))
            << scale << ": " << describePixel (image, (int) thumb.x, (int) thumb.y);

        // No thumb at the start of the travel.
        const auto start = thumbCentre (knob, 0.0f) * scale;
        // The tolerance of 40 is much wider than the 3 used for the thumb, so even a near-white
        // pixel at the start of the travel fails the check.
        EXPECT_FALSE (pixelNear (image, (int) start.x, (int) start.y, Palette::white, 40)) << scale;
    }

    knob.setLookAndFeel (nullptr);
}

TEST_F (ParameterControlsTest, KnobCaptionIsUpperCasedAndLetsClicksThrough)
{
    Knob knob (state, "balBass", juce::String::fromUTF8 (u8"Éq. basse"), false);
    auto& caption = knob.getCaption();

    // Upper-casing must also handle accented letters such as É.
    EXPECT_EQ (caption.getText(), juce::String::fromUTF8 (u8"ÉQ. BASSE"));
    EXPECT_TRUE (caption.getFont().isBold());
    EXPECT_NEAR (caption.getFont().getHeight(), 8.8f, 0.001f);
    EXPECT_EQ (caption.findColour (juce::Label::textColourId), Palette::textDim);

    bool childClicks = true, selfClicks = true;
    // Writes both flags; only whether the caption itself takes clicks is checked.
    caption.getInterceptsMouseClicks (selfClicks, childClicks);
    EXPECT_FALSE (selfClicks);
}

TEST_F (ParameterControlsTest, KnobLayoutGivesTheCaptionTwelveUnitsAtMost)
{
    // The rows show the rule: the caption is the smaller of the height and 12, and the slider gets
    // the rest, so 66 gives 12 and 54 while 10 gives 10 and 0.
    const struct
    {
        int height;
        int caption;
        int slider;
    } cases[] = {
        { 66, 12, 54 },
        { 12, 12, 0 },
        { 10, 10, 0 },
        { 0, 0, 0 },
    };

    for (const auto& c : cases)
    {
        Knob knob (state, "maxVoices", "Voix max", false);
        knob.setLookAndFeel (&look);
        knob.setBounds (0, 0, 73, c.height);
        EXPECT_EQ (knob.getCaption().getHeight(), c.caption) << c.height;
        EXPECT_EQ (knob.getSlider().getBounds(), juce::Rectangle<int> (0, c.caption, 73, c.slider)) << c.height;
        // The slider's text box spans the knob's full width whatever the height.
        EXPECT_EQ (knob.getSlider().getTextBoxWidth(), 73);
        // Painting at zero or small heights must still succeed.
        snapshot (knob); // must not draw a singular shape
        knob.setLookAndFeel (nullptr);
    }
}

TEST_F (ParameterControlsTest, UnknownParameterLeavesTheControlsUnbound)
{
    // An unknown id still builds each control, unbound; the test then sets values and paints to
    // show that nothing needs a parameter.
    Knob knob (state, "noSuchParameter", "Rien", true);
    EXPECT_FALSE (knob.isBound());
    // Without a parameter there is no default to return to on a double click.
    EXPECT_FALSE (knob.getSlider().isDoubleClickReturnEnabled());
    knob.setLookAndFeel (&look);
    knob.setBounds (0, 0, 73, 66);
    knob.getSlider().setValue (0.3);
    snapshot (knob);
    knob.setLookAndFeel (nullptr);

    PillToggle toggle (state, "noSuchParameter", "Rien");
    EXPECT_FALSE (toggle.isBound());
    toggle.setToggleState (true, juce::sendNotificationSync);

    ChoiceControl choice (state, "noSuchParameter", "Rien");
    EXPECT_FALSE (choice.isBound());
    EXPECT_EQ (choice.getComboBox().getNumItems(), 0);
}

TEST_F (ParameterControlsTest, BipolarFlagReachesTheLook)
{
    Knob bipolar (state, "velCurve", "Courbe", true);
    Knob plain (state, "previewLevel", "Niveau", false);
    // The look reads the bipolar flag from the slider's properties under
    // LiquidLook::bipolarProperty.
    EXPECT_TRUE ((bool) bipolar.getSlider().getProperties()[LiquidLook::bipolarProperty]);
    EXPECT_FALSE ((bool) plain.getSlider().getProperties()[LiquidLook::bipolarProperty]);
    EXPECT_EQ (bipolar.getSlider().getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
}

TEST_F (ParameterControlsTest, ToggleBindsBothWays)
{
    PillToggle toggle (state, "latch", "Latch");
    ASSERT_TRUE (toggle.isBound());
    EXPECT_EQ (toggle.getButtonText(), "LATCH");
    GestureWatch watch (parameter ("latch"));

    // Turning the toggle on writes 1.0 to the parameter inside one gesture.
    toggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (valueOf ("latch"), 1.0f);
    EXPECT_EQ (watch.begins, 1);
    EXPECT_TRUE (watch.changedInsideGesture);
    EXPECT_FALSE (watch.changedOutsideGesture);

    // A host write of 0 must clear the toggle.
    setFromHost ("latch", 0.0f);
    EXPECT_FALSE (toggle.getToggleState());
}

TEST_F (ParameterControlsTest, ToggleTogglesOnClickWithAPointingHand)
{
    PillToggle toggle (state, "strumSync", "Sync");
    EXPECT_TRUE (toggle.getClickingTogglesState());
    // The component name is upper-cased like the button text.
    EXPECT_EQ (toggle.getName(), "SYNC");
    EXPECT_EQ (toggle.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST_F (ParameterControlsTest, TogglePaintsItsStates)
{
    PillToggle toggle (state, "preview", "Preview");
    toggle.setBounds (0, 0, 87, 26);

    // Calls paintButton directly into a fresh transparent 87 by 26 image, so any hover and press
    // combination can be drawn without simulating the mouse.
    auto paint = [&toggle] (bool over, bool down) {
        juce::Image image (juce::Image::ARGB, 87, 26, true);
        juce::Graphics g (image);
        toggle.paintButton (g, over, down);
        return image;
    };

    // (82, 13) is inside the right cap, clear of the icon, the text and the outline.
    const auto off = paint (false, false);
    // Unlit, the cap is white at 0.04 alpha, and hovering raises it to 0.08.
    EXPECT_TRUE (pixelNear (off, 82, 13, Palette::white.withAlpha (0.04f), 1)) << describePixel (off, 82, 13);
    const auto offOver = paint (true, false);
    EXPECT_TRUE (pixelNear (offOver, 82, 13, Palette::white.withAlpha (0.08f), 1)) << describePixel (offOver, 82, 13);

    // Held down, the outline thickens: the row above the outline's centre gets more of it.
    const auto held = paint (true, true);
    // Row 1 lies just above the outline's centre line, so a thicker stroke adds alpha there.
    EXPECT_GT (pixelAt (held, 60, 1).getAlpha(), pixelAt (offOver, 60, 1).getAlpha());

    toggle.setToggleState (true, juce::dontSendNotification);
    const auto on = paint (false, false);
    const auto lit = pixelAt (on, 82, 13);
    EXPECT_GT (lit.getAlpha(), 90);
    // The lit fill must be opaque enough and clearly greener than it is red.
    EXPECT_GT (lit.getGreen(), lit.getRed() + 30);
    // The glow reaches outside the body.
    EXPECT_GT (pixelAt (on, 0, 13).getAlpha(), 0);
    // Unlit, nothing reaches column 0, so the lit alpha there comes only from the glow.
    EXPECT_EQ (pixelAt (off, 0, 13).getAlpha(), 0);
}

TEST_F (ParameterControlsTest, ToggleWithNoRoomDrawsNothing)
{
    PillToggle toggle (state, "preview", "Preview");
    toggle.setToggleState (true, juce::dontSendNotification);
    // Zero height, 4 units high and 3 units wide; the image stays 87 by 26, so anything drawn even
    // outside the toggle's bounds would show.
    for (auto size : { juce::Point<int> (87, 0), juce::Point<int> (87, 4), juce::Point<int> (3, 26) })
    {
        toggle.setSize (size.x, size.y);
        juce::Image image (juce::Image::ARGB, 87, 26, true);
        juce::Graphics g (image);
        toggle.paintButton (g, true, true);
        EXPECT_TRUE (controltest::isFullyTransparent (image)) << size.toString();
    }
}

TEST_F (ParameterControlsTest, ChoiceBindsBothWays)
{
    ChoiceControl choice (state, "strumDir", "Sens");
    ASSERT_TRUE (choice.isBound());
    auto& box = choice.getComboBox();
    // Combo box ids start at 1, so item index 0 has id 1; selecting id 1 means the parameter's
    // first choice.
    ASSERT_EQ (box.getNumItems(), 4);
    EXPECT_EQ (box.getItemId (0), 1);
    EXPECT_EQ (box.getItemText (2), juce::String::fromUTF8 (u8"Alterné"));
    EXPECT_EQ (box.getSelectedId(), 1);

    GestureWatch watch (parameter ("strumDir"));
    // Id 3 is index 2, so the parameter value becomes 2.0: id equals the choice index plus one.
    box.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (valueOf ("strumDir"), 2.0f);
    EXPECT_EQ (watch.begins, 1);
    EXPECT_TRUE (watch.changedInsideGesture);
    EXPECT_FALSE (watch.changedOutsideGesture);

    choice.setVisible (false);
    // Host value 3 selects id 4 even while the control is hidden.
    setFromHost ("strumDir", 3.0f);
    EXPECT_EQ (box.getSelectedId(), 4);
}

TEST_F (ParameterControlsTest, ChoiceLayoutStacksCaptionGapAndBox)
{
    // Caption height is the smaller of the height and 12, then a 3-unit gap, then the box inset by
    // 2 on each side and at most 20 high; 38 high gives a box at y 15 and 20 high, and 14 high
    // leaves it 0 high at y 14.
    const struct
    {
        int w, h;
        juce::Rectangle<int> caption, box;
    } cases[] = {
        { 73, 38, { 0, 0, 73, 12 }, { 2, 15, 69, 20 } }, { 164, 38, { 0, 0, 164, 12 }, { 2, 15, 160, 20 } },
        { 73, 14, { 0, 0, 73, 12 }, { 2, 14, 69, 0 } },  { 73, 10, { 0, 0, 73, 10 }, { 2, 10, 69, 0 } },
        { 3, 38, { 0, 0, 3, 12 }, { 2, 15, 0, 20 } },
    };

    for (const auto& c : cases)
    {
        ChoiceControl choice (state, "bass", "Basse");
        choice.setLookAndFeel (&look);
        choice.setSize (c.w, c.h);
        EXPECT_EQ (choice.getCaption().getBounds(), c.caption) << c.w << " x " << c.h;
        EXPECT_EQ (choice.getComboBox().getBounds(), c.box) << c.w << " x " << c.h;
        // Painting must succeed with an empty box.
        snapshot (choice);
        choice.setLookAndFeel (nullptr);
    }
}

TEST_F (ParameterControlsTest, ChoiceBoxLightsWhileThePointerIsOverItsText)
{
    ChoiceControl choice (state, "mode", "Mode");
    choice.setLookAndFeel (&look);
    choice.setBounds (10, 10, 164, 38);
    auto& box = choice.getComboBox();

    juce::Label* text = nullptr;
    for (auto* child : box.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            text = label;
    ASSERT_NE (text, nullptr);

    // (4, 10) in the box: inside the body, left of the text.
    const auto fillIsLit = [&box] {
        const auto image = snapshot (box);
        if (pixelNear (image, 4, 10, Palette::white.withAlpha ((juce::uint8) 23), 2))
            return true;
        EXPECT_TRUE (pixelNear (image, 4, 10, Palette::white.withAlpha ((juce::uint8) 13), 2))
            << describePixel (image, 4, 10);
        return false;
    };
    // The framework tells every listener of the box about the pointer entering or leaving its children.
    const auto enter = [&choice] (juce::Component& c) { choice.mouseEnter (mouseEventAt (c, {})); };
    const auto leave = [&choice] (juce::Component& c) { choice.mouseExit (mouseEventAt (c, {})); };

    // Before any pointer event the box is unlit.
    EXPECT_FALSE (fillIsLit());

    enter (choice); // over the caption
    EXPECT_FALSE (fillIsLit());
    leave (choice);
    enter (box); // over the body
    EXPECT_TRUE (fillIsLit());
    leave (box);
    // Moving from the box's body onto its text label must keep the box lit.
    enter (*text); // over the text
    EXPECT_TRUE (fillIsLit());
    leave (*text);
    enter (box); // back over the body
    EXPECT_TRUE (fillIsLit());
    leave (box);
    enter (choice); // back over the caption
    EXPECT_FALSE (fillIsLit());
    leave (choice); // away
    EXPECT_FALSE (fillIsLit());

    choice.setLookAndFeel (nullptr);
}
