#include "panels/ScaleSuggestions.h"

#include "PluginProcessor.h"

ScaleSuggestions::ScaleSuggestions (MarivelAudioProcessor& owner) : processor (owner) {}

void ScaleSuggestions::refresh() {}
bool ScaleSuggestions::needsRefresh() { return false; }
void ScaleSuggestions::pressAnalyse() {}
juce::String ScaleSuggestions::applySuggestion (int) { return {}; }
void ScaleSuggestions::writeTo (const std::array<PillButton*, 3>&, PillButton&) const {}
juce::String ScaleSuggestions::getAnalyseText() const { return "ANALYSER"; }
bool ScaleSuggestions::isAnalyseActive() const { return processor.isDetecting(); }
