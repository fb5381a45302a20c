#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "ContentBackdrop.h"
#include "PadGrid.h"
#include "SeaView.h"
#include "VoicingView.h"
#include "Whirlpool.h"
#include "controls/InfoButton.h"
#include "controls/PillButton.h"
#include "controls/PillSelector.h"
#include "look/LiquidLook.h"
#include "panels/AboutPanel.h"
#include "panels/DialogOwner.h"
#include "panels/LearnBox.h"
#include "panels/PresetBar.h"
#include "panels/ScalePanel.h"

#include <array>
#include <vector>

class ViewModel;
class Knob;
class TickSources;

// The one component inside the plug-in window, laid out in design units (1000 x 470) and scaled as a
// whole by the editor. It owns and places every part of the interface, wires their handlers to the
// processor, paints the backdrop and runs the interface tick (update) that the editor's timer calls.
class MarivelContent : public juce::Component
{
public:
    explicit MarivelContent (ViewModel& processor);
    ~MarivelContent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The interface tick, every 16 ms: commits a learned chord, feeds the views, refreshes the scale
    // panel when needed and repaints. Returns whether anything is busy.
    bool update();

    // Shows the controls of one tab (0 CHORD, 1 VOICING, 2 PLAY); hidden ones stay bound.
    void showTab (int tab);

    void openAboutPanel();
    // The about panel's report: the dialogs' owner deletes it from a later message.
    void closeAboutPanel();

    // The scale panel: its pills, header and ANALYSER text from the parameters and the analysis.
    void refreshScaleSuggestions();
    // A result pill's click: applies its key and scale when it holds a pair, shows the status, refreshes.
    void applyScaleSuggestion (int index);

    // Tests drive the tick with their own clock and pointer; the sea and the whirlpool move by it too.
    void setTickSources (TickSources& sources);

    LiquidLook& getLook() noexcept { return look; }

    // A control or view that a tab shows (tab -1: always shown).
    struct TabMember
    {
        juce::Component* component;
        int tab;
    };

    // Read access for tests and the benchmarks.
    const std::vector<TabMember>& getTabMembers() const noexcept { return tabMembers; }
    const juce::OwnedArray<juce::Component>& getControls() const noexcept { return controls; }
    int getCurrentTab() const noexcept { return currentTab; }
    int getMouseHoldTicks() const noexcept { return mouseHoldTicks; }
    Knob* getHoveredKnob() const noexcept { return hoveredKnob; }
    const ContentBackdrop& getBackdrop() const noexcept { return backdrop; }
    PresetBar& getPresetBar() noexcept { return presetBar; }
    SeaView& getSea() noexcept { return sea; }
    // Whether the sea and the whirlpool compose their paint in frames over the backdrop where it lies on
    // the screen's pixels (the default), or paint straight into the window, as tests compare them.
    void setFramesComposed (bool composed);
    Whirlpool& getWhirlpool() noexcept { return whirlpool; }
    PadGrid& getPads() noexcept { return pads; }
    VoicingView& getVoicingView() noexcept { return voicingView; }
    LearnBox& getLearnBox() noexcept { return learnBox; }
    const ScaleSuggestions& getScaleSuggestions() const noexcept { return scalePanel.getSuggestions(); }
    PillSelector& getTabSelector() noexcept { return tabSelector; }
    PillButton& getPanicButton() noexcept { return panicButton; }
    PillButton& getAnalyseButton() noexcept { return scalePanel.getAnalyseButton(); }
    PillButton& getScaleResultButton (int index) noexcept { return scalePanel.getResultButton (index); }
    InfoButton& getInfoButton() noexcept { return infoButton; }
    // The open about panel, if the open dialog is one.
    AboutPanel* getAboutPanel() const;
    int getScaleRefreshCount() const noexcept { return scalePanel.getRefreshCount(); }
    int getFullRepaintCount() const noexcept { return fullRepaintCount; }

private:
    // What the views reported in one tick.
    struct ViewActivity
    {
        bool presetAnimating = false;
        bool seaActive = false;
        bool whirlpoolChanged = false;
        bool padsAnimating = false;
    };

    void addControl (int tab, const juce::String& parameterId, const juce::String& caption,
                     juce::Rectangle<int> bounds);
    void addControls (int tab);
    void addTabMember (juce::Component& component, int tab, juce::Rectangle<int> bounds);
    void setUpButtons();

    void onPanic();
    void updateScaleHeader();

    ViewActivity tickViews();
    bool trackPointerHold();
    void repaintForTick (bool busy, const ViewActivity& activity, bool pointerOver);
    void updateHoveredKnob (bool pointerOver);
    Knob* findKnobUnderPointer();

    ViewModel& processor;
    juce::AudioProcessorValueTreeState& parameters;
    LiquidLook look;
    DialogOwner dialogs; // the save dialog's and the about panel's
    PresetBar presetBar;
    ContentBackdrop backdrop; // before the views that lay it in their frames
    SeaView sea;
    Whirlpool whirlpool;
    PadGrid pads;
    VoicingView voicingView;
    LearnBox learnBox;
    PillSelector tabSelector;
    PillButton panicButton;
    InfoButton infoButton;
    ScalePanel scalePanel;

    juce::OwnedArray<juce::Component> controls;
    std::vector<TabMember> tabMembers;
    juce::String versionText;
    juce::String scaleHeaderText, paintedHeaderText;
    bool headerWarm = false;
    int currentTab = 0;
    int mouseHoldTicks = 0;
    bool framesComposed = true;
    double lastFullRepaintTime = 0.0;
    int fullRepaintCount = 0;
    Knob* hoveredKnob = nullptr;
    TickSources* tickSources;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarivelContent)
};
