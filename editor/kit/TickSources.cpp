/*
 * Puts the tick's time and pointer readings on the high-resolution clock and the framework's main
 * mouse source, through one shared stateless instance.
 */
#include "TickSources.h"

double SystemTickSources::nowSeconds()
{
    // Milliseconds to seconds, the fraction kept.
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}

bool SystemTickSources::isPointerOver (const juce::Component& content)
{
    return content.isMouseOverOrDragging (true);
}

juce::Component* SystemTickSources::componentUnderPointer()
{
    return juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
}

SystemTickSources& SystemTickSources::instance()
{
    static SystemTickSources sources;
    return sources;
}
