#include "PluginEditor.h"

#include "PluginProcessor.h"
#include "look/Palette.h"

#include <cmath>

// The processor makes its window here, so the plug-in layer includes nothing of the window.
juce::AudioProcessorEditor* MarivelAudioProcessor::createEditor()
{
    return new MarivelAudioProcessorEditor (*this);
}

MarivelAudioProcessorEditor::MarivelAudioProcessorEditor (MarivelAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner), content (owner), tooltipWindow (this, tooltipDelayMs)
{
    // The tooltip window is not inside the content, so it is given the content's look explicitly.
    tooltipWindow.setLookAndFeel (&content.getLook());
    addAndMakeVisible (content);
    setOpaque (true); // the content and the margins around it cover every pixel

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

juce::AffineTransform MarivelAudioProcessorEditor::contentPlacement (int width, int height)
{
    // A host may set any shape without asking (some never check the constraints): the content keeps its
    // proportions inside the window, no larger than the window's own limits allow, and centred on whole
    // pixels so the backdrop's layers stay aligned with the screen's.
    const auto scale =
        juce::jmin ((float) width / (float) designWidth, (float) height / (float) designHeight, maximumContentScale);
    const auto x = std::round (((float) width - scale * (float) designWidth) * 0.5f);
    const auto y = std::round (((float) height - scale * (float) designHeight) * 0.5f);
    return juce::AffineTransform::scale (scale).translated (x, y);
}

void MarivelAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Under everything the content paints, not only in the margins a host's window shape leaves: a
    // repainted area whose edge falls inside a pixel leaves that pixel partly covered, and the window is
    // opaque, so nothing else would paint under it. Where the content lies on whole pixels it covers
    // them all opaquely, as the framework knows by itself when the content is not scaled.
    const auto covered = contentOnWholePixels (g.getInternalContext().getPhysicalPixelScaleFactor());
    if (! covered.isEmpty())
        g.excludeClipRegion (covered);
    g.fillAll (Palette::background);
}

juce::Rectangle<int> MarivelAudioProcessorEditor::contentOnWholePixels (float physicalScale) const
{
    const auto area = getLocalArea (&content, content.getLocalBounds().toFloat());
    const auto onWholePixels = [physicalScale] (float value) {
        const auto pixels = value * physicalScale;
        return std::abs (pixels - std::round (pixels)) < 1.0e-3f;
    };
    // Its edges, and every unit of it (the areas it repaints are in units), on whole pixels.
    if (onWholePixels (area.getX()) && onWholePixels (area.getY()) && onWholePixels (area.getRight())
        && onWholePixels (area.getBottom()) && onWholePixels (area.getWidth() / (float) designWidth))
        return area.toNearestInt();
    return {};
}

void MarivelAudioProcessorEditor::resized()
{
    // A window with no area has nothing to scale to (and a zero scale would be singular).
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    content.setTransform (contentPlacement (getWidth(), getHeight()));
    content.setBounds (0, 0, designWidth, designHeight);
}

void MarivelAudioProcessorEditor::timerCallback()
{
    content.update();
}
