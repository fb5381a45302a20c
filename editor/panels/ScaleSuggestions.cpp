/*
 * Keeps what the three pills and the ANALYSER button show, built from the ViewModel's parameters
 * and analysis weights. refresh records the style, root and scale it read. It then fills the pills
 * either with the style's scales or with the analyseScales ranking, depending on resultsShown.
 * needsRefresh compares the live parameters and the analysis change counter with those recorded
 * values. pressAnalyse and applySuggestion change the detection state; the caller refreshes
 * afterwards. writeTo copies the pill state into the buttons.
 */
#include "panels/ScaleSuggestions.h"

#include "HarmonyTables.h"
#include "NoteValues.h"
#include "ParameterIds.h"
#include "PresetStore.h"
#include "ViewModel.h"
#include "ScaleAnalysis.h"
#include "controls/PillButton.h"
#include "look/DrawingHelpers.h"
#include "Utf8Text.h"

using marivel::analyseScales;
using marivel::clampIndex;
using marivel::flatNoteNames;
using marivel::indexOf;
using marivel::numScales;
using marivel::parameterIds;
using marivel::ParamIndex;
using marivel::prefersFlats;
using marivel::ScaleInfo;
using marivel::scaleTable;
using marivel::sharpNoteNames;
using marivel::styleScales;

namespace
{
const ScaleInfo& scaleInfo (int scale)
{
    // clampIndex keeps an out-of-range scale parameter inside the table.
    return scaleTable[clampIndex (scale, numScales)];
}

juce::String rootName (int root, int scale)
{
    // Wraps any integer into 0..11, e.g. root -1 gives ((-1 % 12) + 12) % 12 = 11, and 14 gives 2.
    const int pc = ((root % 12) + 12) % 12;
    return utf8 (prefersFlats (scale, pc) ? flatNoteNames[pc] : sharpNoteNames[pc]);
}

// Scale name and mood, joined by a middle dot.
juce::String scaleWithMood (int scale)
{
    return utf8 (scaleInfo (scale).name) + utf8 (u8" · ") + utf8 (scaleInfo (scale).description);
}
} // namespace

ScaleSuggestions::ScaleSuggestions (ViewModel& owner) : processor (owner) {}

void ScaleSuggestions::refresh()
{
    const auto parameters = processor.readParameters();
    const int style = parameters.rounded (ParamIndex::style);
    const int root = parameters.rounded (ParamIndex::root);
    const int scale = parameters.rounded (ParamIndex::scale);
    // These recorded values are what needsRefresh compares against on the next tick.
    lastStyle = style;
    lastRoot = root;
    lastScale = scale;

    if (resultsShown)
        fillWithRanking (root, scale);
    else
        fillWithStyleScales (style, root, scale);
}

void ScaleSuggestions::fillWithRanking (int root, int scale)
{
    float pc[12] {}, bass[12] {};
    processor.getAnalysisWeights (pc, bass);
    const auto candidates = analyseScales (pc, bass);
    // Recording the counter lets needsRefresh detect later notes. Clearing rankingPending ends the
    // forced refresh that starting a detection asked for.
    lastChangeCount = processor.getAnalysisChangeCount();
    rankingPending = false;
    headerText = utf8 (u8"DÉTECTION (") + juce::String (lastChangeCount) + ")";

    for (size_t j = 0; j < pills.size(); ++j)
    {
        auto& pill = pills[j];
        // With fewer than three candidates the later pills become invalid. The first such pill
        // shows the prompt text and the others go blank.
        pill.valid = j < candidates.size();
        if (pill.valid)
        {
            pill.root = candidates[j].root;
            pill.scale = candidates[j].scale;
            pill.text = rootName (pill.root, pill.scale) + " " + scaleWithMood (pill.scale);
            // A pill is lit only when both its root and its scale equal the current parameters.
            pill.active = pill.root == root && pill.scale == scale;
        }
        else
        {
            pill.text = j == 0 ? juce::String ("joue quelques mesures...") : juce::String();
            pill.active = false;
        }
    }
}

void ScaleSuggestions::fillWithStyleScales (int style, int root, int scale)
{
    headerText = "GAMMES DU STYLE";
    const auto set = styleScales (style);
    for (size_t j = 0; j < pills.size(); ++j)
    {
        auto& pill = pills[j];
        pill.valid = true;
        // Every style pill keeps the current root, so only the scale decides which one is lit.
        pill.root = root;
        pill.scale = set.scales[j];
        pill.text = scaleWithMood (pill.scale);
        pill.active = pill.scale == scale;
    }
}

bool ScaleSuggestions::needsRefresh()
{
    const auto parameters = processor.readParameters();
    if (parameters.rounded (ParamIndex::style) != lastStyle)
    {
        // A frozen ranking is dropped when the style changes, so the refresh shows the new style's
        // scales. During detection the ranking stays.
        if (! processor.isDetecting())
            resultsShown = false;
        return true;
    }
    // The scale too: otherwise the lit pill would stay on the old pair.
    return parameters.rounded (ParamIndex::root) != lastRoot || parameters.rounded (ParamIndex::scale) != lastScale
        || (resultsShown && (rankingPending || processor.getAnalysisChangeCount() != lastChangeCount));
}

void ScaleSuggestions::pressAnalyse()
{
    // The three states are detecting, stopped with results, and idle. Each press moves one step
    // along that cycle.
    if (processor.isDetecting())
    {
        processor.setDetecting (false); // the ranking stays shown
    }
    else if (resultsShown)
    {
        resultsShown = false;
    }
    else
    {
        processor.setDetecting (true);
        resultsShown = true;
        // Forces a refresh at the next tick even if the change counter still equals
        // lastChangeCount.
        rankingPending = true;
    }
}

juce::String ScaleSuggestions::applySuggestion (int index)
{
    // An out-of-range index or a pill without a pair returns an empty status and leaves the
    // parameters untouched.
    if (index < 0 || index >= static_cast<int> (pills.size()) || ! pills[static_cast<size_t> (index)].valid)
        return {};
    const auto pair = pills[static_cast<size_t> (index)];
    auto& state = processor.getParameterState();
    setParameterById (state, parameterIds[indexOf (ParamIndex::root)], static_cast<float> (pair.root));
    setParameterById (state, parameterIds[indexOf (ParamIndex::scale)], static_cast<float> (pair.scale));
    // Applying a frozen result returns the panel to the style scales. While detecting, the live
    // ranking stays.
    if (resultsShown && ! processor.isDetecting())
        resultsShown = false;
    return rootName (pair.root, pair.scale) + " " + toUpperFrench (utf8 (scaleInfo (pair.scale).name));
}

juce::String ScaleSuggestions::getAnalyseText() const
{
    if (processor.isDetecting())
        return "STOP";
    // Stopped results show GAMMES, and a press from there returns to the style scales.
    return resultsShown ? "GAMMES" : "ANALYSER";
}

bool ScaleSuggestions::isAnalyseActive() const
{
    return processor.isDetecting();
}

void ScaleSuggestions::writeTo (const std::array<PillButton*, 3>& buttons, PillButton& analyseButton) const
{
    for (size_t j = 0; j < buttons.size(); ++j)
    {
        // Null slots are skipped.
        if (auto* button = buttons[j])
        {
            button->setButtonText (pills[j].text);
            button->active = pills[j].active;
            // Invalid pills are disabled, so their clicks never reach applySuggestion.
            button->setEnabled (pills[j].valid);
            button->repaint();
        }
    }
    analyseButton.active = isAnalyseActive();
    analyseButton.setButtonText (getAnalyseText());
    analyseButton.repaint();
}
