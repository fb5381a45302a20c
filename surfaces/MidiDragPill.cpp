#include "MidiDragPill.h"

#include "PluginProcessor.h"

MidiDragPill::MidiDragPill (MarivelAudioProcessor& owner)
    : processor (&owner)
{
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

MidiDragPill::~MidiDragPill() = default;

juce::PopupMenu MidiDragPill::buildMenu() const { return {}; }
void MidiDragPill::handleMenuChoice (int) {}
juce::File MidiDragPill::getDragFile() const { return {}; }
void MidiDragPill::mouseEnter (const juce::MouseEvent&) {}
void MidiDragPill::mouseExit (const juce::MouseEvent&) {}
void MidiDragPill::mouseDrag (const juce::MouseEvent&) {}
void MidiDragPill::mouseUp (const juce::MouseEvent&) {}
void MidiDragPill::paint (juce::Graphics&) {}
void MidiDragPill::resized() {}
void MidiDragPill::beginDrag() {}
void MidiDragPill::exportToMusicFolder (int) {}
void MidiDragPill::openExportFolder() {}
void MidiDragPill::report (const juce::String&, bool) {}
