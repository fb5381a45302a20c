#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ChordNaming.h"
#include "SeaKeyboard.h"
#include "SeaPainter.h"
#include "SeaWater.h"

#include <cstdint>

class ViewModel;
class TickSources;

// The sea panel: a four-octave keyboard played with the mouse (input channel 16 through the interface
// note queue), the last chord's name above it and its notes rising as bubbles. It follows what the
// plug-in publishes once a tick; its keyboard, its water and its painting each live apart.
class SeaView : public juce::Component
{
public:
    static constexpr int lowestKey = SeaKeyboard::lowestKey;
    static constexpr int highestKey = SeaKeyboard::highestKey;

    explicit SeaView (ViewModel& owner);

    // The clock the view moves and draws by: the window's (the system's until set; tests give their own).
    void setTickSources (TickSources& sources);

    // Once per interface tick: follows the key, the last chord and the note masks, moves the bubbles.
    // True while anything changes, moves or sounds, or the pointer is over the view.
    bool tick();

    // Repaints what differs from the last painted frame: the water over the keys (it moves with the
    // clock), where the bubbles were and are, and the chord's name when it or its brightness changed.
    void repaintChanges();

    // Where the view paints only opaque pixels at any scale (in its own units), so what lies under it
    // there need not be painted; empty until it is laid out.
    juce::Rectangle<int> getOpaqueArea() const { return painter.opaqueArea(); }

    // Whether the keyboard and the chord's name are kept drawn in layers (the default) or drawn directly on
    // every paint, as tests compare them.
    void setLayersKept (bool kept) noexcept { painter.setLayersKept (kept); }
    // The backdrop the view's paint is composed over, when it lies on the screen's pixels (none: painted
    // straight into the window).
    void setBackdrop (const BackdropPixels* backdrop) noexcept { painter.setBackdrop (backdrop); }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override { keyboard.press (event.position); }
    void mouseDrag (const juce::MouseEvent& event) override { keyboard.glide (event.position); }
    void mouseUp (const juce::MouseEvent&) override { keyboard.release(); }

    const SeaKeyboard& getKeyboard() const noexcept { return keyboard; }
    const SeaWater& getWater() const noexcept { return water; }

    // Keyboard geometry, in the view's coordinates.
    int noteAt (juce::Point<float> point) const { return keyboard.noteAt (point); }
    juce::Rectangle<float> keyBounds (int note) const { return keyboard.keyBounds (note); }
    float keyX (int note) const { return keyboard.keyX (note); }
    float whiteKeyWidth() const { return keyboard.whiteKeyWidth(); }
    juce::Rectangle<float> getKeyboardArea() const { return keyboard.getArea(); }
    int velocityAt (int note, juce::Point<float> point) const { return keyboard.velocityAt (note, point); }
    // Releases the key the mouse holds (if any), then presses note (-1 presses nothing).
    void setHeldNote (int note, int velocity) { keyboard.setHeldNote (note, velocity); }
    int getHeldNote() const { return keyboard.getHeldNote(); }

    // Starts one bubble at a key; notes off the keyboard and a full pool start none.
    void emitBubble (int note, bool isBass, float delay);
    int countActiveBubbles() const { return water.countActive(); }

    // What the painting shows.
    const marivel::ChordLabel& getLabel() const { return label; }
    juce::Rectangle<float> getLabelArea() const { return labelArea; }
    // Where the bubbles end, under the chord's name.
    float bubblesEndY() const { return labelArea.getBottom(); }
    int getBassNote() const { return bassNote; }
    int getKeyRoot() const { return keyRoot; }
    int getKeyScale() const { return keyScale; }
    bool isSounding (int note) const;
    bool isHeld (int note) const;
    // The chord name's brightness.
    float labelOpacity() const;
    // The clock the water moves by, in seconds.
    float clockTime() const;

private:
    float advanceClock (double now);
    bool followKey();
    bool followLastChord();
    bool followMasks();
    void emitPeriodicBubbles (float dt);
    bool moveGlow (float dt, bool anySounding);

    ViewModel& processor;
    TickSources* tickSources;
    SeaKeyboard keyboard;
    SeaWater water;
    SeaPainter painter { *this };
    juce::Rectangle<float> labelArea;
    uint32_t lastSerial = 0;
    marivel::ChordLabel label;
    int32_t chordNotes[16] {};
    int32_t chordNoteCount = 0;
    int32_t bassNote = -1;
    float glow = 0.0f;
    uint32_t soundingBits[4] {};
    uint32_t heldBits[4] {};
    int32_t keyRoot = -1;
    int32_t keyScale = -1;
    juce::RectangleList<int> repaintAreas; // kept: a tick allocates nothing
    float bubbleTimer = 0.0f;
    double lastTime = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SeaView)
};
