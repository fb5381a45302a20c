#include "panels/PresetBar.h"

#include "PluginProcessor.h"
#include "panels/SavePanel.h"

PresetBar::PresetBar (MarivelAudioProcessor& owner) : processor (owner)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    shownName = processor.getPresetStore().getPresetName();
    shownBank = processor.getPresetStore().getPresetBank();
    openFolderInBrowser = [] (const juce::File& folder) { return folder.startAsProcess(); };
}

PresetBar::~PresetBar() = default;

void PresetBar::mouseMove (const juce::MouseEvent&) {}
void PresetBar::mouseExit (const juce::MouseEvent&) {}
void PresetBar::mouseDown (const juce::MouseEvent&) {}
void PresetBar::paint (juce::Graphics&) {}
void PresetBar::resized() {}

int PresetBar::hitZone (juce::Point<int>) const { return none; }
void PresetBar::stepPreset (int) {}
void PresetBar::showPresetMenu() {}
void PresetBar::openSavePanel() {}
void PresetBar::openPresetFolder() {}
void PresetBar::rollDice() {}

void PresetBar::showStatus (const juce::String& text, bool ok)
{
    statusText = text;
    statusOk = ok;
    statusLife = 2.5f;
    repaint();
}

bool PresetBar::tick() { return false; }

juce::PopupMenu PresetBar::buildPresetMenu (juce::Array<juce::File>&) const { return {}; }
void PresetBar::handleMenuResult (int, const juce::Array<juce::File>&) {}
juce::String PresetBar::defaultSaveName() const { return shownName; }
