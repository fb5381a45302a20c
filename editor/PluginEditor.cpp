#include "PluginEditor.h"

#include "PluginProcessor.h"

MarivelAudioProcessorEditor::MarivelAudioProcessorEditor (MarivelAudioProcessor& p)
    : juce::AudioProcessorEditor (p), audioProcessor (p)
{
    setResizable (true, true);
    setResizeLimits (700, 329, 2000, 940);
    if (auto* limits = getConstrainer())
        limits->setFixedAspectRatio (1000.0 / 470.0);
    setSize (1000, 470);
}

void MarivelAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff04121a));
}
