#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ScaleSuggestions.h"
#include "controls/PillButton.h"

#include <functional>

class ViewModel;

// The scale panel in the content's left column: the ANALYSER button, the three result pills and what
// they offer (ScaleSuggestions); a pill's click applies its key and scale. The content holds the buttons
// among its children and paints the panel's header in its backdrop. Message thread only.
class ScalePanel
{
public:
    explicit ScalePanel (ViewModel& processor);

    // Adds the result pills to the content (the ANALYSER button goes in with the content's buttons).
    void addPillsTo (juce::Component& content);
    void layOut();

    // A pill applied its pair: the status the preset bar shows.
    std::function<void (const juce::String&)> onStatus;
    // The panel was refreshed: its header may have changed.
    std::function<void()> onRefreshed;

    // The pills, the header and the ANALYSER state from the parameters and the analysis.
    void refresh();
    // The tick's refresh, when style, key or (while results show) the count of notes heard changed.
    void refreshIfNeeded();
    // ANALYSER: style scales -> listening (statistics reset) -> results kept -> style scales.
    void pressAnalyse();
    // A result pill's click: applies its key and scale when it holds a pair.
    void applySuggestion (int index);

    const ScaleSuggestions& getSuggestions() const noexcept { return suggestions; }
    PillButton& getAnalyseButton() noexcept { return analyseButton; }
    PillButton& getResultButton (int index) noexcept { return *resultButtons[index]; }
    int getRefreshCount() const noexcept { return refreshCount; }

private:
    ScaleSuggestions suggestions;
    PillButton analyseButton { "ANALYSER" };
    juce::OwnedArray<PillButton> resultButtons;
    int refreshCount = 0;

    JUCE_DECLARE_NON_COPYABLE (ScalePanel)
};
