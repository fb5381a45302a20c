/*
 * Makes itself the framework's default look for as long as it lives, and gives each window paint a
 * RowCopyRenderer built on the target image, origin and clip it is handed.
 */
#include "look/WindowRendererLook.h"

#include "look/RowCopyRenderer.h"

WindowRendererLook::WindowRendererLook()
{
    juce::LookAndFeel::setDefaultLookAndFeel (this);
}

WindowRendererLook::~WindowRendererLook()
{
    // Clears the default only while it is still this look, so a look made default after this one
    // stays in place.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == this)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

std::unique_ptr<juce::LowLevelGraphicsContext>
WindowRendererLook::createGraphicsContext (const juce::Image& target, juce::Point<int> origin,
                                           const juce::RectangleList<int>& clip)
{
    return std::make_unique<RowCopyRenderer> (target, origin, clip);
}
