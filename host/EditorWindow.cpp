#include "EditorWindow.h"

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

juce::Rectangle<int> EditorWindow::getEditorBounds() const
{
    return editor != nullptr ? editor->getBounds() : juce::Rectangle<int>();
}

unsigned long EditorWindow::getNativeWindow() const
{
    if (auto* peer = holder.getPeer())
        return (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle();

    return 0;
}

void EditorWindow::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    if (wasResized)
        holder.setSize (juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()));
}
