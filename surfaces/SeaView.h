#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ChordNaming.h"
#include "KeptShape.h"
#include "look/ColumnStroke.h"
#include "look/CoverageRaster.h"
#include "look/ViewFrame.h"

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

    // The window's backdrop under the view: with it, the view paints its whole area opaquely where it can
    // (see ViewFrame). Not owned; none by default.
    void setUnderlay (const Underlay* backdrop) noexcept { underlay = backdrop; }

    // Once per interface tick: follows the key, the last chord and the note masks, moves the bubbles.
    // True while anything changes, moves or sounds, or the pointer is over the view.
    bool tick();

    // Repaints what differs from the last painted frame: the water over the keys (it moves with the
    // clock), where the bubbles were and are, and the chord's name when it or its brightness changed.
    void repaintChanges();

    // Where the view paints only opaque pixels at any scale (in its own units), so what lies under it
    // there need not be painted; empty until it is laid out.
    juce::Rectangle<int> getOpaqueArea() const;
    // Whether at this physical scale the view paints its whole area opaquely, over the backdrop.
    bool coversItsAreaAt (float physicalScale) const
    {
        return ViewFrame::canFrame (underlay, getBounds(), physicalScale);
    }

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
    void prepareLayers (float scale);
    void renderKeysLayer (float scale);
    void mendKeysLayer();
    void addKeyChanges (juce::Array<juce::Rectangle<int>>& areas) const;
    void redrawKeys (juce::Rectangle<int> area);
    void keepKeyShapes();
    void layKeys (juce::Rectangle<int> area);
    static void copyPixels (const juce::Image& from, juce::Image& to, juce::Rectangle<int> area);
    void drawWhiteKeys (juce::Graphics& g) const;
    void drawKeysOverWhite (juce::Graphics& g, juce::Rectangle<float> clip, int parts) const;
    void renderWhiteLayer (float scale);
    void renderUnlitLayers (float scale);
    void paintDirect (juce::Graphics& g, float time);
    void paintFramed (float time);
    // Where the keys' opaque middle lands in a frame at this scale, when laid on whole pixels.
    juce::Rectangle<int> opaqueKeysInFrame (float frameScale) const;
    juce::Point<float> keyPieceOrigin (int piece) const;
    juce::AffineTransform screenTransform() const;
    bool beginShape (juce::Rectangle<float> screenPixels);
    void blendShape (juce::Colour colour, juce::Rectangle<int> clip);
    void toScreenPixels (const std::vector<juce::Point<float>>& points);
    void strokeFramed (const std::vector<juce::Point<float>>& points, float thickness, juce::Colour colour,
                       juce::Rectangle<int> clip);
    void strokeWaterLine (const std::vector<juce::Point<float>>& points, float thickness, juce::Rectangle<int> clip);
    void paintKeysLive (juce::Graphics& g) const;
    void drawPieces (juce::Graphics& g, const juce::Image* pieces, const juce::Rectangle<int>* areas) const;
    static void splitLayer (const juce::Image& layer, juce::Image* pieces, juce::Rectangle<int>* areas,
                            bool opaqueCopy);
    void paintHeldMarks (juce::Graphics& g) const;
    void blendHeldMarks();
    void copyIntoOpaquePiece (juce::Rectangle<int> area);
    // Where the chord's texts go, in the label area's units: the columns they reach, and where the degree starts.
    struct LabelLayout
    {
        juce::Rectangle<float> area;
        float degreeLeft = 0.0f;
    };
    LabelLayout layOutLabel() const;
    void renderLabelLayer (float scale);
    bool takeKeptLabel();
    void keepLabelLayer();
    void forgetKeptLabels();
    template <typename DrawSprite>
    void paintBubbles (DrawSprite&& draw);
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
    juce::Image labelImage;
    LabelLayout labelLayout;          // of `label`, laid out when it changes
    LabelLayout layoutInImage;        // what labelImage covers
    marivel::ChordLabel labelInImage; // the texts labelImage was drawn from
    // The last few names shown before it, kept drawn: a stream of chords often comes back to them.
    struct KeptLabel
    {
        juce::Image image;
        LabelLayout layout;
        marivel::ChordLabel texts;
    };
    static constexpr int numKeptLabels = 3;
    KeptLabel keptLabels[numKeptLabels];
    int nextKeptLabel = 0;
    // The keyboard as shown: bed, keys and sounding keys, at the pixel scale over keysArea. A change of
    // the sounding notes mends only the keys it touches, from the bed and white keys kept unlit below.
    juce::Image keysImage, whiteKeysImage;
    juce::Array<juce::Rectangle<int>> mendAreas; // kept: a mend allocates nothing
    juce::Rectangle<float> keysArea;             // in view units, on whole units
    uint32_t soundingInImage[4] {};
    int32_t bassInImage = -1;
    // Each key's shapes (a white key's glow and body; a black key's shadow, body and dot) and the keys'
    // gradients, a colour a row, kept at the layer's pixels: a mend lays the keys down pixel for pixel
    // as the framework draws them, without drawing them.
    struct KeyShapes
    {
        KeptShape outer, body, dot;
    };
    KeyShapes keyShapes[highestKey - lowestKey + 1];
    enum KeyGradient
    {
        soundingWhiteAccent,
        soundingWhiteWarm,
        blackInScale,
        blackOutOfScale,
        soundingBlackAccent,
        soundingBlackWarm,
        numKeyGradients
    };
    std::vector<juce::PixelARGB> keyGradients[numKeyGradients];
    // The layer cut in five, sharing its pixels: the edges that are not fully opaque (the bed's rounded
    // corners) stay ARGB; the opaque middle is kept as an RGB copy, which paints as a copy, not a blend.
    static constexpr int numKeyPieces = 5;
    static constexpr int opaquePiece = 4;
    juce::Image keyPieces[numKeyPieces];
    juce::Rectangle<int> keyPieceAreas[numKeyPieces]; // in the layer's pixels
    // Below one pixel a unit the layers are drawn smaller, and the sounding keys live between the unlit
    // white keys (cut the same way) and the black keys.
    bool keysDrawnLive = false;
    bool unlitLayersDirty = true;
    juce::Image whitePieces[numKeyPieces];
    juce::Rectangle<int> whitePieceAreas[numKeyPieces];
    juce::Image blackKeysImage;
    juce::Rectangle<float> blackLayerArea; // in view units
    // What the last paint showed, so a tick repaints only what differs from it.
    juce::Rectangle<int> paintedBubbles, paintedLabel;
    float paintedLabelOpacity = -1.0f;
    // Pre-drawn bubbles per colour (accent, warm) and quarter-unit size (1.75 to 9.5 units).
    static constexpr int spriteSteps = 4;
    static constexpr int firstSpriteStep = 7;
    static constexpr int numSpriteSizes = 32;
    juce::Image bubbleSprites[2][numSpriteSizes];
    // Painting opaquely over the backdrop: the frame, and what fills lines and marks straight into it.
    const Underlay* underlay = nullptr;
    ViewFrame frame;
    CoverageRaster raster;
    // The faint water lines, filled column by column: a pixel moves by a level at most against an exact fill.
    ColumnStroke waterStroke;
    // Each key's held mark, worked out where it lies among the window's pixels (as the framework would
    // fill it there) and kept in the frame's pixels, for the corner and scale it was kept at.
    KeptShape heldMarks[highestKey - lowestKey + 1];
    juce::Point<int> marksCorner;
    float marksScale = 0.0f;
    std::vector<juce::Point<float>> linePoints, linePixels;
    float imageScale = 0.0f;
    bool labelDirty = true; // the chord's texts may have changed: the label layer is drawn again if they did
    bool keysDirty = true;  // the key, the size or the scale changed: the keys layer is drawn again whole
    int32_t heldNote = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SeaView)
};
