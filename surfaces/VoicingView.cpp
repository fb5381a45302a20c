#include "VoicingView.h"

#include "PluginProcessor.h"

VoicingView::VoicingView (MarivelAudioProcessor& owner)
    : processor (owner)
{
    setInterceptsMouseClicks (false, false);
}

VoicingView::~VoicingView() = default;

bool VoicingView::update() { return false; }
void VoicingView::paint (juce::Graphics&) {}
