#include "EditorWindow.h"

#include "WindowCapture.h"

#include <juce_gui_extra/juce_gui_extra.h>

EditorWindow::EditorWindow (juce::AudioPluginInstance& instance)
{
    editor.reset (instance.createEditorIfNeeded());

    if (editor == nullptr)
        return;

    holder.setOpaque (true);
    holder.setSize (juce::jmax (1, editor->getWidth()), juce::jmax (1, editor->getHeight()));
    holder.addAndMakeVisible (*editor);
    editor->addComponentListener (this);
    holder.setTopLeftPosition (0, 0);
    holder.addToDesktop (0);
    holder.setVisible (true);
}

EditorWindow::~EditorWindow()
{
    if (editor != nullptr)
    {
        editor->removeComponentListener (this);
        holder.removeChildComponent (editor.get());
        editor.reset();
    }

    holder.removeFromDesktop();
}

void EditorWindow::requestWidth (int width)
{
    if (editor == nullptr)
        return;

    // The plug-in keeps its aspect ratio through its own constraints; ask for the matching height.
    const auto height = juce::roundToInt (width * (double) editor->getHeight() / juce::jmax (1, editor->getWidth()));
    editor->setSize (width, juce::jmax (1, height));
}

void EditorWindow::forceSize (int width, int height)
{
    if (editor == nullptr)
        return;

    // The framework's view holder asks the plug-in (checkSizeConstraint) whenever it is resized, so it
    // is left at its size, and the child window that embeds the plug-in's own window is sized directly,
    // then the plug-in's window inside it (the embedding child may not know it as its client).
    forcedBounds = { width, height };
    holder.setSize (width, height);

    for (auto* child : editor->getChildren())
    {
        child->setBounds (forcedBounds);

#if JUCE_LINUX || JUCE_BSD
        if (auto* embedded = dynamic_cast<juce::XEmbedComponent*> (child))
            resizeChildWindows (embedded->getHostWindowID(), width, height);
#endif
    }
}

juce::Rectangle<int> EditorWindow::getEditorBounds() const
{
    if (editor == nullptr)
        return {};

    return forcedBounds.isEmpty() ? editor->getBounds() : forcedBounds;
}

unsigned long EditorWindow::getNativeWindow() const
{
    if (auto* peer = holder.getPeer())
        return (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle();

    return 0;
}

void EditorWindow::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    if (wasResized && forcedBounds.isEmpty())
        holder.setSize (juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()));
}
