#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look of the window's outermost component (a host's wrapper around the editor, which has no look of
// its own, so takes the default): the framework's, painting through RowCopyRenderer. The platform's
// window asks that component's look for the context it paints with.
class WindowRendererLook final : public juce::LookAndFeel_V4
{
public:
    // Becomes the default look while it lives (held through a shared pointer by each open editor).
    WindowRendererLook();
    ~WindowRendererLook() override;

    std::unique_ptr<juce::LowLevelGraphicsContext>
    createGraphicsContext (const juce::Image& target, juce::Point<int> origin,
                           const juce::RectangleList<int>& clip) override;

private:
    JUCE_DECLARE_NON_COPYABLE (WindowRendererLook)
};
