#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// A real top-level window holding a hosted plug-in's editor, the way a DAW shows it: the editor is the
// framework's VST3 view wrapper, so the plug-in draws into its own child window through IPlugView.
// No title bar or frame, so the window's pixels are exactly the editor's.
class EditorWindow : private juce::ComponentListener
{
public:
    // Asks the instance for its editor; isOpen() tells whether it gave one.
    explicit EditorWindow (juce::AudioPluginInstance& instance);
    ~EditorWindow() override;

    bool isOpen() const { return editor != nullptr; }

    // Asks for a width (the plug-in's own constraints decide the height and may adjust the width).
    void requestWidth (int width);
    // Sets the window and the plug-in's view to exactly this size without asking the plug-in which
    // sizes it accepts, as some hosts do (Ardour, for one, never asks).
    void forceSize (int width, int height);
    // The area the plug-in's view is given.
    juce::Rectangle<int> getEditorBounds() const;

    // The top-level X window, for grabbing its pixels.
    unsigned long getNativeWindow() const;

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    juce::Component holder;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::Rectangle<int> forcedBounds; // empty unless forceSize set the size
};
