#include "panels/LearnBox.h"

#include "PluginProcessor.h"

LearnBox::LearnBox (MarivelAudioProcessor& owner) : processor (owner) {}
LearnBox::~LearnBox() = default;

void LearnBox::paint (juce::Graphics&) {}
void LearnBox::resized() {}
bool LearnBox::update() { return false; }
void LearnBox::onLearnClicked() { processor.requestLearnToggle(); }
