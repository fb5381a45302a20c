#pragma once

#include <juce_core/juce_core.h>

// The interface's decorative draws (the die's face, the sea's bubbles): one framework Random per thread,
// made on first use with the framework's default seeding. Nothing musical depends on it.
inline juce::Random& interfaceRandom()
{
    thread_local juce::Random random;
    return random;
}
