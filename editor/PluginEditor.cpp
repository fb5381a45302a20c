#include "PluginEditor.h"

#include "PluginProcessor.h"

MarivelAudioProcessorEditor::MarivelAudioProcessorEditor (MarivelAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      content (owner),
      tooltipWindow (this, tooltipDelayMs)
{
    // The tooltip window is not inside the content, so it is given the content's look explicitly.
    tooltipWindow.setLookAndFeel (&content.getLook());
    addAndMakeVisible (content);

    setResizable (true, true);
    setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);

    if (auto* sizeLimits = getConstrainer())
        sizeLimits->setFixedAspectRatio ((double) designWidth / (double) designHeight);

    setSize (designWidth, designHeight);
    startTimer (timerIntervalMs);
}

MarivelAudioProcessorEditor::~MarivelAudioProcessorEditor()
{
    stopTimer();
    tooltipWindow.setLookAndFeel (nullptr);
}

void MarivelAudioProcessorEditor::paint (juce::Graphics&)
{
    // The content covers the whole window.
}

void MarivelAudioProcessorEditor::resized()
{
    // A window with no area has nothing to scale to (and a zero scale would be singular).
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto scale = (float) getWidth() / (float) designWidth;
    content.setTransform (juce::AffineTransform::scale (scale));
    content.setBounds (0, 0, designWidth, designHeight);
}

void MarivelAudioProcessorEditor::timerCallback()
{
    content.update();
}
