/*
 * Lays out a caption above a combo box, fills the box from a choice parameter's list and binds it
 * to that parameter. It also tracks the pointer over the box so the look can light it. The control
 * listens to the box and all its children, so enter and exit events from the box's text reach it.
 * Each change flips a component property that the look reads, then repaints the box.
 */
#include "controls/ChoiceControl.h"

#include "controls/ControlCaption.h"
#include "look/LiquidLook.h"

namespace
{
constexpr float captionFontHeight = 8.6f;
constexpr float captionKerning = 0.1f;
constexpr int captionHeight = 12;
constexpr int captionGap = 3;
constexpr int boxHeight = 20;
constexpr int boxInset = 2;
} // namespace

ChoiceControl::ChoiceControl (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                              const juce::String& captionText)
{
    setUpControlCaption (caption, captionText, captionFontHeight, captionKerning);
    addAndMakeVisible (caption);

    auto* parameter = state.getParameter (parameterId);
    // A combo box item id must be non-zero, so the ids start at 1.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
        box.addItemList (choice->choices, 1);

    addAndMakeVisible (box);
    // True: events from the box's children arrive here as well.
    box.addMouseListener (this, true);

    if (parameter != nullptr)
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (state, parameterId, box);
}

ChoiceControl::~ChoiceControl()
{
    box.removeMouseListener (this);
    attachment.reset();
}

void ChoiceControl::resized()
{
    const int width = getWidth();
    const int height = juce::jmax (0, getHeight());
    const int captionSpace = juce::jmin (captionHeight, height);
    const int gap = juce::jmin (captionGap, height - captionSpace);
    // Each part takes only what is left, so a short control squeezes the box first: height 30
    // gives caption 12, gap 3 and box 15, while height 10 gives caption 10, gap 0 and box 0.
    const int boxSpace = juce::jmin (boxHeight, height - captionSpace - gap);

    caption.setBounds (0, 0, width, captionSpace);
    box.setBounds (boxInset, captionSpace + gap, juce::jmax (0, width - 2 * boxInset), boxSpace);
}

bool ChoiceControl::isBoxOrInside (const juce::Component* component) const
{
    return component == &box || box.isParentOf (component);
}

void ChoiceControl::setPointerOverBox (bool isOver)
{
    auto& boxProperties = box.getProperties();
    // An unchanged state returns early, so repeated enters over the box's children cause no
    // repaint.
    if ((bool) boxProperties.getWithDefault (LiquidLook::pointerOverProperty, false) == isOver)
        return;

    boxProperties.set (LiquidLook::pointerOverProperty, isOver);
    box.repaint();
}

// Moving between the box and its text sends the exit of one before the enter of the other.
void ChoiceControl::mouseEnter (const juce::MouseEvent& event)
{
    // An enter on the control itself, outside the box, reports false.
    setPointerOverBox (isBoxOrInside (event.eventComponent));
}

void ChoiceControl::mouseExit (const juce::MouseEvent& event)
{
    // Exits from the control itself are ignored; only leaving the box or one of its children
    // clears the light.
    if (isBoxOrInside (event.eventComponent))
        setPointerOverBox (false);
}
