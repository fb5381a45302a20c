#include "MarivelContent.h"

#include "ContentLayout.h"
#include "ViewModel.h"
#include "TickSources.h"
#include "controls/ChoiceControl.h"
#include "controls/Knob.h"
#include "controls/PillToggle.h"
#include "look/DrawingHelpers.h"
#include "look/Palette.h"
#include "Utf8Text.h"

namespace
{
const char* const panicTooltip = "Coupe toutes les notes (et le sustain)";
const char* const panicStatus = u8"NOTES COUPÉES";
const char* const version = "v" JucePlugin_VersionString; // the one version, from project() in CMakeLists.txt

constexpr float panicFontSize = 8.5f;

// A knob's value arc starts mid-travel when its range runs from below zero to above zero.
bool isBipolar (const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    return range.start < 0.0f && range.end > 0.0f;
}
} // namespace

MarivelContent::MarivelContent (ViewModel& owner)
    : processor (owner),
      parameters (owner.getParameterState()),
      dialogs (*this),
      presetBar (owner, dialogs),
      sea (owner),
      whirlpool (owner),
      pads (owner),
      voicingView (owner),
      learnBox (owner),
      tabSelector ({ "CHORD", "VOICING", "PLAY" }),
      panicButton ("PANIC"),
      scalePanel (owner),
      tickSources (&SystemTickSources::instance())
{
    setLookAndFeel (&look);
    setOpaque (true);
    // The content keeps the keyboard focus a closing dialog gives back: otherwise the first button
    // would take it, and the next Return or Space would press it.
    setWantsKeyboardFocus (true);
    versionText = version;

    setFramesComposed (true);
    for (auto* view : std::initializer_list<juce::Component*> { &presetBar, &sea, &whirlpool, &pads, &tabSelector,
                                                                &panicButton, &scalePanel.getAnalyseButton() })
        addAndMakeVisible (view);

    addChildComponent (voicingView);
    addChildComponent (learnBox);
    tabSelector.onChange = [this] (int tab) { showTab (tab); };

    addControls (ContentLayout::headerTab);
    scalePanel.addPillsTo (*this);
    scalePanel.onStatus = [this] (const juce::String& status) { presetBar.showStatus (status, true); };
    scalePanel.onRefreshed = [this] {
        repaint (ContentLayout::scalePanelRow);
        updateScaleHeader();
    };
    setUpButtons();
    pads.onStatus = [this] (const juce::String& text, bool ok) { presetBar.showStatus (text, ok); };

    addControls (ContentLayout::chordTab);
    addTabMember (learnBox, ContentLayout::chordTab, ContentLayout::learnBox);
    addControls (ContentLayout::voicingTab);
    addTabMember (voicingView, ContentLayout::voicingTab, ContentLayout::voicingView);
    addControls (ContentLayout::playTab);

    for (auto* component : std::initializer_list<juce::Component*> { &presetBar, &tabSelector, &panicButton,
                                                                     &scalePanel.getAnalyseButton(), &learnBox })
        component->setBufferedToImage (true);

    setSize (designWidth, designHeight);
    showTab (ContentLayout::chordTab);
    refreshScaleSuggestions();
}

MarivelContent::~MarivelContent()
{
    setLookAndFeel (nullptr);
}

void MarivelContent::setUpButtons()
{
    panicButton.colour = Palette::warm;
    panicButton.fontSize = panicFontSize;
    panicButton.setTooltip (utf8 (panicTooltip));
    panicButton.onClick = [this] { onPanic(); };

    infoButton.onClick = [this] { openAboutPanel(); };
    infoButton.setBufferedToImage (true);
    addAndMakeVisible (infoButton);
}

void MarivelContent::addControls (int tab)
{
    for (const auto& row : ContentLayout::controlTable())
        if (row.tab == tab)
            addControl (row.tab, row.parameterId, utf8 (row.caption), row.cell);
}

void MarivelContent::addControl (int tab, const juce::String& parameterId, const juce::String& caption,
                                 juce::Rectangle<int> bounds)
{
    auto* parameter = parameters.getParameter (parameterId);
    juce::Component* control = nullptr;

    if (dynamic_cast<juce::AudioParameterChoice*> (parameter) != nullptr)
    {
        control = new ChoiceControl (parameters, parameterId, caption);
        bounds = ContentLayout::choiceBounds (bounds);
    }
    else if (dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr)
    {
        control = new PillToggle (parameters, parameterId, caption);
        bounds = ContentLayout::toggleBounds (bounds);
    }
    else
    {
        // An id the state does not hold gets an unbound knob.
        control = new Knob (parameters, parameterId, caption, parameter != nullptr && isBipolar (*parameter));
    }

    controls.add (control);
    control->setComponentID (parameterId); // finds a parameter's control
    control->setBufferedToImage (true);
    addTabMember (*control, tab, bounds);
}

void MarivelContent::addTabMember (juce::Component& component, int tab, juce::Rectangle<int> bounds)
{
    if (tab == ContentLayout::headerTab)
        component.setVisible (true);

    addChildComponent (component);
    component.setBounds (bounds);
    tabMembers.push_back ({ &component, tab });
}

void MarivelContent::setTickSources (TickSources& sources)
{
    tickSources = &sources;
    sea.setTickSources (sources);
    whirlpool.setTickSources (sources);
}

void MarivelContent::setFramesComposed (bool composed)
{
    framesComposed = composed;
    sea.setBackdrop (composed ? &backdrop : nullptr);
    whirlpool.setBackdrop (composed ? &backdrop : nullptr);
}

void MarivelContent::paint (juce::Graphics& g)
{
    const ContentBackdrop::Texts texts { versionText, scaleHeaderText, headerWarm, sea.getBounds() };
    backdrop.bringUpToDate (g, texts);

    // What is painted over opaquely needs no backdrop under it: the sea's keyboard, and, where the backdrop
    // lies on the screen's pixels, the whole of the sea and the whirlpool, which lay it in frames of their
    // own. A unit is left at their edges, whose pixels they may cover only in part.
    const bool framed =
        framesComposed && backdrop.pixelsAt (g.getInternalContext().getPhysicalPixelScaleFactor()).isValid();
    if (sea.isVisible())
        g.excludeClipRegion (framed ? sea.getBounds().reduced (1) : sea.getOpaqueArea() + sea.getPosition());
    if (framed && whirlpool.isVisible())
        g.excludeClipRegion (whirlpool.getBounds().reduced (1));

    backdrop.paint (g, texts);
}

void MarivelContent::resized()
{
    backdrop.invalidateAll();
    presetBar.setBounds (ContentLayout::presetBar);
    panicButton.setBounds (ContentLayout::panicButton);
    infoButton.setBounds (ContentLayout::infoButton);

    dialogs.fitToCovered();

    scalePanel.layOut();

    whirlpool.setBounds (ContentLayout::whirlpool);
    tabSelector.setBounds (ContentLayout::tabSelector);
    sea.setBounds (ContentLayout::sea);
    pads.setBounds (ContentLayout::pads);
}

void MarivelContent::showTab (int tab)
{
    currentTab = tab;

    for (const auto& member : tabMembers)
        if (member.tab >= 0)
            member.component->setVisible (member.tab == tab);

    backdrop.invalidateBackground();
    repaint();
}

//==============================================================================
void MarivelContent::onPanic()
{
    processor.requestPanic();
    presetBar.showStatus (utf8 (panicStatus), true);
}

void MarivelContent::applyScaleSuggestion (int index)
{
    scalePanel.applySuggestion (index);
}

void MarivelContent::openAboutPanel()
{
    if (dialogs.isOpen())
        return;

    // The panel reports its close from inside its own handlers, while it and so the content exist.
    dialogs.openAboutPanel (std::make_unique<AboutPanel> (versionText, [this] { closeAboutPanel(); }));
}

void MarivelContent::closeAboutPanel()
{
    if (getAboutPanel() != nullptr)
        dialogs.deleteLater();
}

AboutPanel* MarivelContent::getAboutPanel() const
{
    return dialogs.getAboutPanel();
}

//==============================================================================
void MarivelContent::refreshScaleSuggestions()
{
    scalePanel.refresh();
}

// The header lives in the static layer: redraw that only when its text or colour changed.
void MarivelContent::updateScaleHeader()
{
    const auto& text = scalePanel.getSuggestions().getHeaderText();
    const auto warm = scalePanel.getSuggestions().isHeaderWarm();

    if (warm == headerWarm && backdrop.hasStaticLayer() && text == paintedHeaderText)
        return;

    headerWarm = warm;
    scaleHeaderText = paintedHeaderText = text;
    backdrop.invalidateAll();
    repaint (ContentLayout::scaleHeader);
}
