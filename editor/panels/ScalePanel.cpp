/*
 * Connects three result pills and the ANALYSER button to a ScaleSuggestions instance, which
 * decides what they show. A click on either kind of button goes through pressAnalyse or
 * applySuggestion. Each of these first changes the suggestions' state and then calls refresh.
 * refresh rebuilds the suggestions, copies their texts, lights and enabled states into the
 * buttons, repaints them and fires onRefreshed.
 */
#include "panels/ScalePanel.h"

#include "ContentLayout.h"
#include "Utf8Text.h"

#include <array>

namespace
{
const char* const analyseTooltip = "Joue quelques mesures (ou lance le clip) : les 3 gammes les plus compatibles "
                                   "s'affichent, un clic applique";
constexpr float scaleResultFontSize = 8.5f;
constexpr float analyseFontSize = 8.0f;
} // namespace

ScalePanel::ScalePanel (ViewModel& processor) : suggestions (processor)
{
    // Three pills, one for each slot of the suggestions' pill array and each rectangle that layOut
    // takes from ContentLayout::scaleResultButtons.
    for (int i = 0; i < 3; ++i)
    {
        auto* pill = resultButtons.add (new PillButton ({}));
        pill->fontSize = scaleResultFontSize;
        // The index is captured by value, so each pill applies its own slot.
        pill->onClick = [this, i] { applySuggestion (i); };
        pill->setBufferedToImage (true);
    }

    analyseButton.fontSize = analyseFontSize;
    analyseButton.setTooltip (utf8 (analyseTooltip));
    analyseButton.onClick = [this] { pressAnalyse(); };
}

void ScalePanel::addPillsTo (juce::Component& content)
{
    for (auto* pill : resultButtons)
        content.addAndMakeVisible (pill);
}

void ScalePanel::layOut()
{
    analyseButton.setBounds (ContentLayout::analyseButton);
    for (int i = 0; i < resultButtons.size(); ++i)
        resultButtons[i]->setBounds (ContentLayout::scaleResultButtons[(size_t) i]);
}

void ScalePanel::refresh()
{
    // The suggestions must be rebuilt before writeTo copies them, or the buttons would show the
    // previous state.
    suggestions.refresh();
    ++refreshCount;

    // writeTo takes a fixed array of three pointers, so the owned buttons are copied into one.
    std::array<PillButton*, 3> pills {};
    for (int i = 0; i < resultButtons.size(); ++i)
        pills[(size_t) i] = resultButtons[i];
    suggestions.writeTo (pills, analyseButton);

    for (auto* pill : pills)
        pill->repaint();
    analyseButton.repaint();
    if (onRefreshed)
        onRefreshed();
}

void ScalePanel::refreshIfNeeded()
{
    // Style, key or (while results show) the count of notes heard changed; a style change while no
    // detection runs also drops the results.
    if (suggestions.needsRefresh())
        refresh();
}

void ScalePanel::pressAnalyse()
{
    suggestions.pressAnalyse();
    // The button text and the pills depend on the new detection state, so they are rebuilt at
    // once.
    refresh();
}

void ScalePanel::applySuggestion (int index)
{
    const auto status = suggestions.applySuggestion (index);
    // An empty status means the index was out of range or the pill was disabled; nothing changed,
    // so there is no refresh and no status.
    if (status.isEmpty())
        return; // the pill holds no pair
    if (onStatus)
        onStatus (status);
    refresh();
}
