#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ChordNaming.h"
#include "SeaKeyboard.h"
#include "SeaWater.h"
#include "look/ComposedFrame.h"
#include "look/PixelLayer.h"

#include <array>
#include <cstdint>
#include <vector>

class SeaView;

// The sea's painting: bubbles, the chord's name, the keyboard and the water over it, from what the view
// holds. The keyboard and the name are kept in layers at the screen's pixels; a tick repaints only what
// moved or changed, and a paint draws again only the keys that started or stopped sounding.
class SeaPainter
{
public:
    explicit SeaPainter (const SeaView& owner) : view (owner) {}

    // What the view tells its painting: the key changed (the keyboard is drawn again whole), a new
    // chord came (its name may change), the view was laid out again.
    void keyChanged() noexcept { keysDirty = labelDirty = true; }
    void chordChanged();
    void resized();

    void setLayersKept (bool kept) noexcept { layersKept = kept; }
    void setBackdrop (const BackdropPixels* pixels) noexcept { backdrop = pixels; }

    void paint (juce::Graphics& g);
    // The view's areas that differ from the last paint, into `areas`.
    void addChanges (juce::RectangleList<int>& areas) const;
    // Where the view paints only opaque pixels at any scale (in its units).
    juce::Rectangle<int> opaqueArea() const;

private:
    // Where the chord's texts go, in the label area's units: the columns they reach, and where the degree starts.
    struct LabelLayout
    {
        juce::Rectangle<float> area;
        float degreeLeft = 0.0f;
    };

    void prepareLayers (const PixelGrid& onGrid);
    void drawLayersDirectly (juce::Graphics& g);
    void renderKeysLayer();
    void mendKeysLayer();
    void addKeyChanges (juce::RectangleList<int>& pixels) const;
    void redrawKeys (const juce::RectangleList<int>& pixels);
    void drawWhiteKeys (juce::Graphics& g) const;
    // How a key drawn over the white keys looks: a black key unlit, or any key sounding in the accent
    // colour or warm (the chord's bass).
    enum class KeyLook
    {
        unlit,
        soundingAccent,
        soundingWarm
    };
    struct KeySprite
    {
        juce::Image image;
        juce::Point<int> origin; // in the keys layer's pixels
    };
    void drawKeysOverWhite (juce::Graphics& g, juce::Rectangle<float> clip) const;
    void layKeysOverWhite (const juce::RectangleList<int>& pixels, juce::Rectangle<float> clip);
    template <typename LayKey>
    void forEachKeyOverWhite (juce::Rectangle<float> clip, LayKey&& layKey) const;
    void drawKey (juce::Graphics& g, int note, KeyLook look) const;
    const KeySprite& keySprite (int note, KeyLook look);
    void paintHeldMarks();
    void drawHeldMark (juce::Graphics& g, int note) const;
    const KeySprite& heldSprite (int note);
    template <typename Draw>
    void drawSprite (KeySprite& sprite, juce::Rectangle<float> area, Draw&& draw) const;
    LabelLayout layOutLabel() const;
    void renderLabelLayer();
    void drawLabel (juce::Graphics& g) const;
    bool takeKeptLabel();
    void keepLabelLayer();
    void forgetKeptLabels();
    void paintBubbles();
    juce::Rectangle<float> bubbleBounds (const SeaWater::Bubble& bubble) const;
    juce::Rectangle<int> bubblesArea() const;
    juce::Rectangle<int> labelPaintArea (const LabelLayout& layout) const;
    juce::Rectangle<int> waterArea() const;
    int waterLinesBottom() const;
    bool keysChanged() const;
    const juce::Image& bubbleSprite (bool isBass, float size);
    void renderBubbleSprite (juce::Image& sprite, juce::Colour colour, float size) const;
    void paintWaterLines (juce::Graphics& g, float time);
    void paintSurfaceLine (juce::Graphics& g, float time);

    const SeaView& view;
    const BackdropPixels* backdrop = nullptr;
    ComposedFrame frame;
    // The grid the layers are kept at: the last paint's.
    PixelGrid grid;
    PixelLayer labelLayer;
    LabelLayout labelLayout;          // of the view's chord name, laid out when it changes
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
    mutable std::array<juce::Range<float>, SeaKeyboard::highestKey - SeaKeyboard::lowestKey + 1> drawnSpans;
    juce::Rectangle<float> keysArea; // in view units, on whole units
    std::array<std::array<KeySprite, 3>, SeaKeyboard::highestKey - SeaKeyboard::lowestKey + 1> keySprites;
    std::array<KeySprite, SeaKeyboard::highestKey - SeaKeyboard::lowestKey + 1> heldSprites;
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
};
