#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "MarivelContent.h"
#include "look/DrawingHelpers.h"

class MarivelAudioProcessor;

// The plug-in window. It holds the one content, laid out in design units (1000 x 470) and scaled as a
// whole to fit the window (centred, the margins a host's window shape leaves in the backdrop's base
// colour), and runs the interface's only clock: a 16 ms timer that ticks the content.
class MarivelAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    public juce::DragAndDropContainer,
                                    private juce::Timer
{
public:
    explicit MarivelAudioProcessorEditor (MarivelAudioProcessor& owner);
    ~MarivelAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    MarivelContent& getContent() noexcept { return content; }
    // The content's transform in a window of this size.
    static juce::AffineTransform contentPlacement (int width, int height);
    juce::TooltipWindow& getTooltipWindow() noexcept { return tooltipWindow; }

    static constexpr int minimumWidth = 700, minimumHeight = 329;
    static constexpr int maximumWidth = 2000, maximumHeight = 940;
    // The content is never drawn larger than the largest window the limits allow.
    static constexpr float maximumContentScale =
        juce::jmin ((float) maximumWidth / (float) designWidth, (float) maximumHeight / (float) designHeight);
    static constexpr int timerIntervalMs = 16;
    static constexpr int tooltipDelayMs = 700;

private:
    void timerCallback() override;
    // The content's area where it lies on whole pixels of the screen at this scale (a whole number of
    // pixels a unit, its corner on a pixel's), else empty.
    juce::Rectangle<int> contentOnWholePixels (float physicalScale) const;

    // The shared drawing caches are released after the content and its children are gone.
    SharedPaintCacheUser paintCacheUser;
    MarivelContent content;
    // Beside the content, not in it, so tips are not scaled with the content.
    juce::TooltipWindow tooltipWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarivelAudioProcessorEditor)
};
