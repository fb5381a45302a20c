#pragma once

// The plug-in's editor at a width in a window whose peer keeps what each tick repaints, on a processor
// harness, its tick driven by hand: what the tests of the window as the screen shows it start from.

#include "ManualTickSources.h"
#include "PluginEditor.h"
#include "ProcessorHarness.h"
#include "RecordingWindow.h"

#include <memory>

struct EditorInWindow
{
    explicit EditorInWindow (int width) : editor (harness.processor)
    {
        editor.getContent().setTickSources (sources);
        editor.setSize (width, juce::roundToInt (width * (double) designHeight / designWidth));
        window = std::make_unique<RecordingWindow> (editor);
    }

    ~EditorInWindow() { window.reset(); }

    RecordingPeer& peer() { return window->getRecordingPeer(); }
    MarivelContent& content() { return editor.getContent(); }

    // The whole window painted at the current clock.
    juce::Image paintWhole()
    {
        window->repaint();
        juce::Image image;
        peer().paintPendingAreasOnto (image);
        return image;
    }

    ProcessorHarness harness;
    MarivelAudioProcessorEditor editor;
    ManualTickSources sources;
    std::unique_ptr<RecordingWindow> window;
    juce::Image screen; // what the screen shows, as the ticks' repaints leave it

    JUCE_DECLARE_NON_COPYABLE (EditorInWindow)
};
