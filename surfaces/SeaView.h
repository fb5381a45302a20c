#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ChordNaming.h"

#include <cstdint>

class MarivelAudioProcessor;

// The sea panel: a four-octave keyboard played with the mouse (input channel 16 through the interface
// note queue), the last chord's name above it and its notes rising as bubbles.
class SeaView : public juce::Component
{
public:
    static constexpr int lowestKey = 36;
    static constexpr int highestKey = 84;
    static constexpr int maxBubbles = 96;

    explicit SeaView (MarivelAudioProcessor& owner);
    // Releases a key still held by the mouse, so closing the window leaves nothing sounding.
    ~SeaView() override;

    // Once per interface tick: follows the key, the last chord and the note masks, moves the bubbles.
    // True while anything changes, moves or sounds, or the pointer is over the view.
    bool tick();
    // The same on the caller's clock (seconds, not wrapping): the window's tick passes its own.
    bool tick (double nowSeconds);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    // Keyboard geometry, in the view's coordinates.
    int noteAt (juce::Point<float> point) const;
    juce::Rectangle<float> keyBounds (int note) const;
    float keyX (int note) const;
    float whiteKeyWidth() const;
    juce::Rectangle<float> getKeyboardArea() const { return keyboardArea; }
    // The velocity a press at this point of the key plays: 40 at its top edge, 127 on its bottom row.
    int velocityAt (int note, juce::Point<float> point) const;

    // Starts one bubble at a key; notes off the keyboard and a full pool start none.
    void emitBubble (int note, bool isBass, float delay);
    // Releases the key the mouse holds (if any), then presses note (-1 presses nothing).
    void setHeldNote (int note, int velocity);

    int getHeldNote() const { return heldNote; }
    int countActiveBubbles() const;
    const ChordLabel& getLabel() const { return label; }

private:
    struct Bubble
    {
        bool active = false;
        float x = 0.0f;
        float y = 0.0f;
        float startY = 0.0f;
        float radius = 0.0f;
        float phase = 0.0f;
        float speed = 0.0f;
        float age = 0.0f;
        bool isBass = false;
    };

    float advanceClock (double now);
    bool followKey();
    bool followLastChord();
    bool followMasks();
    void emitPeriodicBubbles (float dt);
    bool moveGlow (float dt, bool anySounding);
    bool moveBubbles (float dt);
    void releaseNote (int note);

    void prepareLayers (float scale);
    void renderKeyLayers (float scale);
    void splitWhiteKeyLayer();
    void splitBlackKeyLayer (float scale);
    void renderWhiteKeys (juce::Graphics& g, uint16_t mask) const;
    void renderBlackKeys (juce::Graphics& g, uint16_t mask) const;
    void renderLabelLayer (float scale);
    void paintBubbles (juce::Graphics& g);
    const juce::Image& bubbleSprite (bool isBass, float size);
    void renderBubbleSprite (juce::Image& sprite, juce::Colour colour, float size) const;
    void paintSoundingKeys (juce::Graphics& g, bool blackKeys) const;
    void paintHeldMarks (juce::Graphics& g) const;
    void paintWaterLines (juce::Graphics& g, float time) const;
    void paintSurfaceLine (juce::Graphics& g, float time) const;
    bool isSounding (int note) const;
    bool isHeld (int note) const;

    MarivelAudioProcessor& processor;
    juce::Rectangle<float> keyboardArea;
    juce::Rectangle<float> labelArea;
    uint32_t lastSerial = 0;
    ChordLabel label;
    int32_t chordNotes[16] {};
    int32_t chordNoteCount = 0;
    int32_t bassNote = -1;
    float glow = 0.0f;
    uint32_t soundingBits[4] {};
    uint32_t heldBits[4] {};
    int32_t keyRoot = -1;
    int32_t keyScale = -1;
    Bubble bubbles[maxBubbles];
    float bubbleTimer = 0.0f;
    double lastTime = 0.0;
    juce::Image labelImage;
    juce::Image whiteKeysImage;
    // The white-key layer cut in five: the edges that are not fully opaque (rounded corners, a partly
    // covered last column) stay ARGB; the opaque middle is a plain RGB copy that paints as a copy, not a blend.
    static constexpr int numWhitePieces = 5;
    juce::Image whitePieces[numWhitePieces];
    juce::Point<int> whitePieceOrigins[numWhitePieces]; // in the layer's pixels
    // The black-key layer's groups (two or three keys each), so the white keys between them aren't blended.
    static constexpr int maxBlackGroups = 10;
    juce::Image blackGroupImages[maxBlackGroups];
    juce::Point<int> blackGroupOrigins[maxBlackGroups]; // in the layer's pixels
    int numBlackGroups = 0;
    juce::Image blackKeysImage;
    juce::Rectangle<float> whiteLayerArea, blackLayerArea; // what the key layers cover, in view units
    juce::Rectangle<float> labelLayerArea;                 // what the label layer covers, in label units
    // Pre-drawn bubbles per colour (accent, warm) and quarter-unit size (1.75 to 9.5 units).
    static constexpr int spriteSteps = 4;
    static constexpr int firstSpriteStep = 7;
    static constexpr int numSpriteSizes = 32;
    juce::Image bubbleSprites[2][numSpriteSizes];
    float imageScale = 0.0f;
    bool labelDirty = true;
    bool keysDirty = true;
    int32_t heldNote = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SeaView)
};
