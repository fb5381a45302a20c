#include "MarivelContent.h"

#include "ContentLayout.h"
#include "PluginProcessor.h"
#include "PresetStore.h"
#include "TickSources.h"
#include "controls/ChoiceControl.h"
#include "controls/Knob.h"
#include "controls/PillToggle.h"
#include "look/DrawingHelpers.h"
#include "look/Palette.h"

namespace
{
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

const char* const analyseTooltip = "Joue quelques mesures (ou lance le clip) : les 3 gammes les plus compatibles "
                                   "s'affichent, un clic applique";
const char* const panicTooltip = "Coupe toutes les notes (et le sustain)";
const char* const panicStatus = u8"NOTES COUPÉES";
const char* const version = "v1.0.4";

constexpr float scaleResultFontSize = 8.5f;
constexpr float analyseFontSize = 8.0f;
constexpr float panicFontSize = 8.5f;

// A knob's value arc starts mid-travel when its range runs from below zero to above zero.
bool isBipolar (const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    return range.start < 0.0f && range.end > 0.0f;
}
} // namespace

MarivelContent::MarivelContent (MarivelAudioProcessor& owner)
    : processor (owner),
      parameters (owner.getParameterState()),
      tabSelector ({ "CHORD", "VOICING", "PLAY" }),
      panicButton ("PANIC"),
      analyseButton ("ANALYSER"),
      tickSources (&SystemTickSources::instance())
{
    setLookAndFeel (&look);
    setOpaque (true);
    versionText = version;

    addAndMakeVisible (tabSelector);
    addAndMakeVisible (panicButton);
    addAndMakeVisible (analyseButton);
    tabSelector.onChange = [this] (int tab) { showTab (tab); };

    addControls (ContentLayout::headerTab);
    setUpScalePanel();
    setUpButtons();

    addControls (ContentLayout::chordTab);
    addControls (ContentLayout::voicingTab);
    addControls (ContentLayout::playTab);

    for (auto* component : std::initializer_list<juce::Component*> { &tabSelector, &panicButton, &analyseButton })
        component->setBufferedToImage (true);

    setSize (designWidth, designHeight);
    showTab (ContentLayout::chordTab);
    refreshScaleSuggestions();
}

MarivelContent::~MarivelContent()
{
    setLookAndFeel (nullptr);
}

void MarivelContent::setUpScalePanel()
{
    for (int i = 0; i < 3; ++i)
    {
        auto* pill = scaleResultButtons.add (new PillButton ({}));
        pill->fontSize = scaleResultFontSize;
        pill->onClick = [this, i] { onScaleResult (i); };
        pill->setBufferedToImage (true);
        addAndMakeVisible (pill);
    }

    analyseButton.fontSize = analyseFontSize;
    analyseButton.setTooltip (utf8 (analyseTooltip));
    analyseButton.onClick = [this] { onAnalyse(); };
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
    for (const auto& spec : ContentLayout::controlTable())
        if (spec.tab == tab)
            addControl (spec.tab, spec.parameterId, utf8 (spec.caption), spec.cell);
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

void MarivelContent::paint (juce::Graphics& g)
{
    backdrop.paint (g, { versionText, scaleHeaderText, headerWarm, ContentLayout::sea });
}

void MarivelContent::resized()
{
    backdrop.invalidateAll();
    panicButton.setBounds (ContentLayout::panicButton);
    infoButton.setBounds (ContentLayout::infoButton);

    if (aboutPanel != nullptr)
        aboutPanel->setBounds (getLocalBounds());

    analyseButton.setBounds (ContentLayout::analyseButton);

    for (int i = 0; i < scaleResultButtons.size(); ++i)
        scaleResultButtons[i]->setBounds (ContentLayout::scaleResultButtons[(size_t) i]);

    tabSelector.setBounds (ContentLayout::tabSelector);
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
void MarivelContent::onAnalyse()
{
    if (processor.isDetecting())
    {
        processor.setDetecting (false); // stops; its results stay shown
    }
    else if (resultsShown)
    {
        resultsShown = false; // back to the style's scales
    }
    else
    {
        processor.setDetecting (true); // resets the statistics first
        resultsShown = true;
        lastChangeCount = -1;
    }

    refreshScaleSuggestions();
}

void MarivelContent::onPanic()
{
    processor.requestPanic();
    showStatus (utf8 (panicStatus), true);
}

void MarivelContent::onScaleResult (int index)
{
    if (candidateValid[(size_t) index])
        applyScaleSuggestion (candidateRoots[(size_t) index], candidateScales[(size_t) index]);
}

void MarivelContent::showStatus (const juce::String&, bool)
{
    // The preset bar's status line shows it once the preset bar is placed here.
}

void MarivelContent::openAboutPanel()
{
    // The about panel opens here once it lands.
}

void MarivelContent::closeAboutPanel()
{
    aboutPanel.reset();
}

//==============================================================================
void MarivelContent::refreshScaleSuggestions()
{
    lastStyle = roundedParameter ("style");
    lastRoot = roundedParameter ("root");

    if (resultsShown)
        lastChangeCount = processor.getAnalysisChangeCount();

    ++scaleRefreshCount;
    // The pills' texts and candidates and the header come with the scale panel.

    const auto detecting = processor.isDetecting();
    analyseButton.active = detecting;
    analyseButton.setButtonText (detecting ? "STOP" : (resultsShown ? "GAMMES" : "ANALYSER"));
    analyseButton.repaint();
    repaint (ContentLayout::scalePanelRow);
}

void MarivelContent::applyScaleSuggestion (int root, int scale)
{
    setParameterById (parameters, "root", (float) root);
    setParameterById (parameters, "scale", (float) scale);

    if (resultsShown && ! processor.isDetecting())
        resultsShown = false;

    refreshScaleSuggestions();
}
