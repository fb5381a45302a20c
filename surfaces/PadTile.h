#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ChordNaming.h"
#include "HarmonyTypes.h"

#include <functional>

class ViewModel;

// Everything a pad's label is made from besides the pad itself. Compared field by field, so no
// change of a setting can hide behind a hash collision.
struct PadLabelKey
{
    int32_t lowNote = -1, highNote = -1, bass = -1, maxVoices = -1, spread = -1;
    int32_t root = -1, scale = -1, transposition = 0, padBase = -1;

    static PadLabelKey fromSettings (const marivel::ChordSettings& settings);
    bool operator== (const PadLabelKey& other) const;
    bool operator!= (const PadLabelKey& other) const { return ! (*this == other); }
};

// What the grid reads once per tick and hands to every tile.
struct PadTickInputs
{
    marivel::ChordSettings settings;
    marivel::PadSet pads;
    marivel::LearnedShape learned;
    PadLabelKey key;
};

// One of the eight pads: plays its chord while the left button is held, shows its number, trigger
// note, chord symbol and degree, lights while it is the last pad played, and edits itself from its menu.
class PadTile : public juce::Component
{
public:
    // Shows a pop-up menu asynchronously and hands its result (0 when dismissed) to the callback.
    using MenuLauncher = std::function<void (juce::PopupMenu, juce::PopupMenu::Options, std::function<void (int)>)>;

    PadTile (ViewModel& processor, int index);
    ~PadTile() override; // a press still sounding is released

    // Once per interface tick. Returns true while the tile animates (lit, or its glow still moving).
    bool update (bool isActive, const PadTickInputs& inputs);

    // The pad menu as it would open now, and the handler its result goes to (0 or below does nothing).
    juce::PopupMenu buildMenu() const;
    void applyMenuChoice (int resultId);

    // Ends a press still sounding (the window closing, the grid going away).
    void releasePress();

    const marivel::ChordLabel& getLabel() const { return label; }
    const juce::String& getNoteName() const { return noteName; }
    bool isActive() const { return active; }
    bool isPressed() const { return pressed; }
    float getGlow() const { return glow; }
    int getIndex() const { return index; }

    // The real menu opens against the tile; tests catch it here instead.
    MenuLauncher launchMenu;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    void refreshLabel (const PadTickInputs& inputs);
    void showMenu();
    void paintAnimatedLayer (juce::Graphics& g, float time, bool withTexts);
    void paintStaticLayer (juce::Graphics& g);

    ViewModel* processor;
    int index;
    marivel::ChordLabel label;
    juce::String noteName;
    juce::String numberText, symbolText { "--" }, degreeText; // the label's texts, made once per change
    marivel::PadSlot shownPad { -1, 5, 4, 0 }; // an impossible degree, so the first update always rebuilds
    PadLabelKey shownKey;
    bool active = false;
    bool pressed = false;
    float glow = 0.3f;
    juce::Image restingImage;
    juce::Image staticLayerImage;
    float layerScale = 0.0f;
    bool restingDirty = true;
    bool staticDirty = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PadTile)
};
