#include "SeaView.h"

#include "PluginProcessor.h"

SeaView::SeaView (MarivelAudioProcessor& owner)
    : processor (owner)
{
    setOpaque (false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    lastTime = juce::Time::getMillisecondCounterHiRes() * 0.001;
}

SeaView::~SeaView() = default;

bool SeaView::tick() { return false; }
void SeaView::paint (juce::Graphics&) {}
void SeaView::resized() {}
void SeaView::mouseDown (const juce::MouseEvent&) {}
void SeaView::mouseDrag (const juce::MouseEvent&) {}
void SeaView::mouseUp (const juce::MouseEvent&) {}
int SeaView::noteAt (juce::Point<float>) const { return -1; }
juce::Rectangle<float> SeaView::keyBounds (int) const { return {}; }
float SeaView::keyX (int) const { return 0.0f; }
float SeaView::whiteKeyWidth() const { return keyboardArea.getWidth() / 29.0f; }
void SeaView::emitBubble (int, bool, float) {}
void SeaView::setHeldNote (int, int) {}
int SeaView::countActiveBubbles() const { return 0; }
