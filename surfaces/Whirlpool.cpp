#include "Whirlpool.h"

#include "PluginProcessor.h"

Whirlpool::Whirlpool (MarivelAudioProcessor& owner)
    : processor (owner)
{
    setInterceptsMouseClicks (false, false);
}

Whirlpool::~Whirlpool() = default;

bool Whirlpool::update() { return false; }
void Whirlpool::paint (juce::Graphics&) {}
void Whirlpool::resized() { dirty = true; }
void Whirlpool::renderCircle (float) {}
