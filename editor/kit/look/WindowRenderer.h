#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The software renderer the window paints with: the framework's own, except for one common case. The
// framework lays a picture into the window's image pixel by pixel through its general blend (an opaque
// RGB picture into the window's ARGB image costs some 14 instructions a pixel). Here an image laid on
// whole pixels at full opacity, inside a clip of whole rectangles, is copied row by row instead: an RGB
// picture becomes the same opaque ARGB pixels, an ARGB one is copied where opaque, left out where empty
// and blended as the framework blends elsewhere. The bytes are the framework's; every other drawing
// goes to the framework unchanged. Solid rectangles of one opaque colour, which the framework also sets
// pixel by pixel, are filled row by row the same way.
class WindowRenderer final : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    WindowRenderer (const juce::Image& target, juce::Point<int> origin, const juce::RectangleList<int>& clip);

    void drawImage (const juce::Image& image, const juce::AffineTransform& transform) override;
    void fillRect (const juce::Rectangle<int>& area, bool replaceContents) override;

private:
    bool copyOnWholePixels (const juce::Image& image, const juce::AffineTransform& transform);
    bool fillOnWholePixels (juce::Rectangle<int> area, bool replaceContents);
};

// The look of the window's outermost component (a host's wrapper around the editor, which has no look of
// its own, so takes the default): the framework's, painting through WindowRenderer. The platform's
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
