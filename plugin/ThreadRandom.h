#pragma once

#include <juce_core/juce_core.h>

// The framework's generator, one per thread, made on first use with the framework's default (clock)
// seeding: the note scheduler's seed and the interface's decorative draws (the die's face, the sea's
// bubbles) come from it. Nothing that must come out the same twice draws from it.
inline juce::Random& threadRandom()
{
    thread_local juce::Random random;
    return random;
}
