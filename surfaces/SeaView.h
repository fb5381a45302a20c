#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ChordNaming.h"
#include "look/PixelLayer.h"

#include <array>
#include <cstdint>
#include <vector>

class ViewModel;
class TickSources;

// The sea panel: a four-octave keyboard played with the mouse (input channel 16 through the interface
// note queue), the last chord's name above it and its notes rising as bubbles.
class SeaView : public juce::Component
{
public:
    static constexpr int lowestKey = 36;
    static constexpr int highestKey = 84;
    static constexpr int maxBubbles = 96;

    explicit SeaView (ViewModel& owner);
    // Releases a key still held by the mouse, so closing the window leaves nothing sounding.
    ~SeaView() override;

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
    juce::Rectangle<int> getOpaqueArea() const;

    // Whether the keyboard and the chord's name are kept drawn in layers (the default) or drawn directly on
    // every paint, as tests compare them.
    void setLayersKept (bool kept) noexcept { layersKept = kept; }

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
    const marivel::ChordLabel& getLabel() const { return label; }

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

    float clockTime() const;
    void prepareLayers (const PixelGrid& grid);
    void drawLayersDirectly (juce::Graphics& g);
    void renderKeysLayer();
    void mendKeysLayer();
    void addKeyChanges (juce::RectangleList<int>& pixels) const;
    void redrawKeys (const juce::RectangleList<int>& pixels);
    void drawWhiteKeys (juce::Graphics& g) const;
    void drawKeysOverWhite (juce::Graphics& g, juce::Rectangle<float> clip) const;
    void paintHeldMarks (juce::Graphics& g) const;
    // Where the chord's texts go, in the label area's units: the columns they reach, and where the degree starts.
    struct LabelLayout
    {
        juce::Rectangle<float> area;
        float degreeLeft = 0.0f;
    };
    LabelLayout layOutLabel() const;
    void renderLabelLayer();
    void drawLabel (juce::Graphics& g) const;
    bool takeKeptLabel();
    void keepLabelLayer();
    void forgetKeptLabels();
    void paintBubbles (juce::Graphics& g);
    juce::Rectangle<float> bubbleBounds (const Bubble& bubble) const;
    juce::Rectangle<int> bubblesArea() const;
    juce::Rectangle<int> labelPaintArea (const LabelLayout& layout) const;
    juce::Rectangle<int> waterArea() const;
    int waterLinesBottom() const;
    bool keysChanged() const;
    float labelOpacity() const;
    const juce::Image& bubbleSprite (bool isBass, float size);
    void renderBubbleSprite (juce::Image& sprite, juce::Colour colour, float size) const;
    // The lines' points, in the view's units (valid until the next call of either).
    const std::vector<juce::Point<float>>& waterLine (int j, float time);
    const std::vector<juce::Point<float>>& surfaceLine (float time);
    void paintWaterLines (juce::Graphics& g, float time);
    void paintSurfaceLine (juce::Graphics& g, float time);
    bool isSounding (int note) const;
    bool isHeld (int note) const;

    ViewModel& processor;
    TickSources* tickSources;
    juce::Rectangle<float> keyboardArea;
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
    Bubble bubbles[maxBubbles];
    float bubbleTimer = 0.0f;
    double lastTime = 0.0;
    // The grid the layers are kept at: the last paint's.
    PixelGrid grid;
    PixelLayer labelLayer;
    LabelLayout labelLayout;          // of `label`, laid out when it changes
    LabelLayout layoutInImage;        // what labelLayer covers
    marivel::ChordLabel labelInImage; // the texts labelLayer was drawn from
    // The last few names shown before it, kept drawn: a stream of chords often comes back to them.
    struct KeptLabel
    {
        PixelLayer layer;
        LabelLayout layout;
        marivel::ChordLabel texts;
    };
    static constexpr int numKeptLabels = 3;
    KeptLabel keptLabels[numKeptLabels];
    int nextKeptLabel = 0;
    // The keyboard as shown: bed, keys and sounding keys over keysArea. A change of the sounding notes
    // draws again only the keys it touches, over the bed and white keys kept unlit.
    PixelLayer keysLayer, whiteKeysLayer;
    juce::RectangleList<int> mendPixels; // kept: a mend allocates nothing
    mutable std::array<juce::Range<float>, highestKey - lowestKey + 1> drawnSpans;
    juce::Rectangle<float> keysArea; // in view units, on whole units
    uint32_t soundingInImage[4] {};
    int32_t bassInImage = -1;
    // What the last paint showed, so a tick repaints only what differs from it.
    juce::Rectangle<int> paintedBubbles, paintedLabel;
    float paintedLabelOpacity = -1.0f;
    // Pre-drawn bubbles per colour (accent, warm) and quarter-unit size (1.75 to 9.5 units).
    static constexpr int spriteSteps = 4;
    static constexpr int firstSpriteStep = 7;
    static constexpr int numSpriteSizes = 32;
    juce::Image bubbleSprites[2][numSpriteSizes];
    std::vector<juce::Point<float>> linePoints;
    bool layersKept = true;
    bool labelDirty = true; // the chord's texts may have changed: the label layer is drawn again if they did
    bool keysDirty = true;  // the key, the size or the scale changed: the keys layer is drawn again whole
    int32_t heldNote = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SeaView)
};
