#pragma once

#include <juce_core/juce_core.h>

#include <array>

class ViewModel;
class PillButton;

// The scale panel's logic, which the content drives: in the style-scales state the pills offer the
// current style's three scales in the current key; after ANALYSER they offer the three key/scale pairs
// that best fit what was played (live while detecting, frozen once stopped). A click applies a pair.
// The content owns the pills and paints the header; this keeps what they show. Message thread only.
class ScaleSuggestions
{
public:
    struct Pill
    {
        juce::String text;
        int root = 0;
        int scale = 0;
        bool valid = false;  // holds a pair: clickable
        bool active = false; // the pair equals the current key and scale: drawn lit
    };

    explicit ScaleSuggestions (ViewModel& owner);

    // Rebuilds the pills, the header and the ANALYSER state from the parameters and the analysis data.
    void refresh();
    // The tick's test: style, key or (while results show) the count of notes heard changed. A style
    // change while no detection runs also drops the results. When true, the content refreshes.
    bool needsRefresh();
    // The ANALYSER cycle: style scales -> listening -> results -> style scales. The content refreshes after.
    void pressAnalyse();
    // Applies pill index's pair (root and scale with host gestures). Returns the status text for the
    // preset bar, or an empty text when the pill holds no pair. The content refreshes after.
    juce::String applySuggestion (int index);

    // Writes the texts, lights and enabled states into the content's pills.
    void writeTo (const std::array<PillButton*, 3>& pills, PillButton& analyseButton) const;

    const Pill& getPill (int index) const { return pills[static_cast<size_t> (juce::jlimit (0, 2, index))]; }
    const juce::String& getHeaderText() const { return headerText; }
    bool isHeaderWarm() const { return resultsShown; }
    bool isShowingResults() const { return resultsShown; }
    juce::String getAnalyseText() const;
    bool isAnalyseActive() const;

private:
    void fillWithRanking (int root, int scale);
    void fillWithStyleScales (int style, int root, int scale);

    ViewModel& processor;
    std::array<Pill, 3> pills;
    bool resultsShown = false;
    int lastStyle = -1;
    int lastRoot = -1;
    int lastScale = -1;
    uint32_t lastChangeCount = 0; // the analysis counter wraps: compared for equality only
    bool rankingPending = false;  // a new detection refreshes at the next tick whatever the count
    juce::String headerText;

    JUCE_DECLARE_NON_COPYABLE (ScaleSuggestions)
};
