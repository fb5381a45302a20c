#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/ComposedFrame.h"
#include "look/PixelLayer.h"

#include <array>
#include <cstdint>
#include <vector>

class ViewModel;
class TickSources;

// The circle of fifths: the key's scale, the last chord's root and the three suggested next degrees.
class Whirlpool : public juce::Component
{
public:
    explicit Whirlpool (ViewModel& owner);
    ~Whirlpool() override;

    // Once per interface tick; true exactly when something the circle shows changed.
    bool update();

    // The clock the swirl turns by: the window's (the system's until set; tests give their own).
    void setTickSources (TickSources& sources) noexcept { tickSources = &sources; }
    // The backdrop the view's paint is composed over, when it lies on the screen's pixels (none: painted
    // straight into the window).
    void setBackdrop (const BackdropPixels* pixels) noexcept { backdrop = pixels; }

    // Repaints what differs from the last frame: the area the turning swirl covers, and where a new chord
    // changes the circle (the whole view when the key changes).
    void repaintChanges();

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Makes the cached circle layer on the grid the view is painted on.
    void renderCircle (const PixelGrid& onGrid);
    // Where the circle shown for one chord differs from the circle shown for another in the same key, in
    // the view's units, a margin included; filled into `areas`.
    void findChordChanges (juce::RectangleList<int>& areas);

    int getCurrentDegree() const { return currentDegree; }
    int getSuggestion (int index) const { return juce::isPositiveAndBelow (index, 3) ? suggestions[index] : -1; }

private:
    // What every node of one circle layer shares.
    struct NodeContext
    {
        juce::Point<float> centre;
        float radius;
        int currentPc;
        uint16_t mask;
        bool flats;
    };

    // What the circle layer is drawn from: it is drawn again only when one of these changes.
    struct CircleInputs
    {
        int32_t keyRoot = -1, keyScale = -1, currentDegree = -2, suggestions[3] { -1, -1, -1 };
        bool seventhLabels = false;
        bool operator== (const CircleInputs& other) const;
    };

    float circleRadius() const;
    CircleInputs circleInputs() const;
    juce::Rectangle<int> swirlArea() const;
    void renderDiscIfNeeded();
    // An arm's points, in the view's units (valid until the next call).
    const std::vector<juce::Point<float>>& swirlArm (int arm, juce::Point<float> centre, float radius, float time);
    void paintSwirl (juce::Graphics& g, juce::Point<float> centre, float radius, float time);
    void drawArrow (juce::Graphics& g, juce::Point<float> centre, float radius, int fromPc, int toPc, int rank);
    // How one place of the circle looks.
    struct NodeLook
    {
        int pc = 0, degree = -1, pick = -1;
        float angle = 0.0f, size = 0.0f;
        juce::Point<float> point;
        bool inScale = false, isCurrent = false;
    };

    // A node drawn once into its own image, at its offset in the grid's pixels.
    struct NodeSprite
    {
        juce::Image image;
        juce::Point<int> origin;
    };

    // What the kept node images were drawn for.
    struct SpritesKey
    {
        int32_t keyRoot = -1, keyScale = -1;
        PixelGrid grid;
        float radius = 0.0f;
        bool operator== (const SpritesKey& other) const;
    };

    NodeLook nodeLook (const NodeContext& context, int place, const int32_t (&picks)[3]) const;
    static juce::Rectangle<float> nodeBounds (const NodeLook& look);
    // What one chord's circle draws over the ring, each piece only where it meets `only` when given (view units).
    void drawCircle (juce::Graphics& g, const juce::RectangleList<int>* only);
    // Whether the layer can be mended for the chord now shown rather than drawn again.
    bool canMendCircle (const PixelGrid& onGrid) const;
    void mendCircle();
    // The circle layer drawn again over the ring where mendPixels lie (only what meets `only`, when given).
    void redrawCircle (const juce::RectangleList<int>* only);
    int currentPcOf (const CircleInputs& inputs) const;
    // findChordChanges into changedAreas, unless they already hold them for the circle shown and the one to
    // show (the repaint asks for them and the paint mends them on the same tick).
    const juce::RectangleList<int>& chordChanges();
    void addArrowChanges (juce::RectangleList<int>& areas, const CircleInputs& from, const CircleInputs& to) const;
    void drawNode (juce::Graphics& g, const NodeContext& context, const NodeLook& look,
                   const juce::RectangleList<int>* only);
    void drawNodeBody (juce::Graphics& g, const NodeContext& context, const NodeLook& look) const;
    const NodeSprite& nodeSprite (const NodeContext& context, int place, const NodeLook& look);
    void drawDegreeLabel (juce::Graphics& g, juce::Point<float> at, int degree, bool isCurrent) const;

    ViewModel& processor;
    TickSources* tickSources;
    const BackdropPixels* backdrop = nullptr;
    ComposedFrame frame;
    PixelGrid grid; // the grid the layers are kept at: the last paint's
    PixelLayer circleLayer;
    PixelLayer ringLayer; // the circle layer's ring alone, under all the rest
    CircleInputs inImage; // what circleLayer shows
    // Each place kept as an image in each of its looks (plain, suggested first to third, current, or
    // both): a new chord lays them down again rather than drawing them.
    static constexpr int numLooks = 8;
    std::array<std::array<NodeSprite, numLooks>, 12> nodeSprites;
    SpritesKey spritesKey;
    PixelLayer discLayer; // the shaded disc under the swirl: it changes only with the size and scale
    juce::Rectangle<int> discBounds;
    std::vector<juce::Point<float>> armPoints;
    juce::Path arrowCurve, arrowDashes; // refilled for each arrow, so drawing one allocates nothing new
    juce::RectangleList<int> changedAreas, repaintAreas, mendPixels; // kept, so a new chord allocates nothing new
    CircleInputs changedFrom, changedTo;                             // what changedAreas were found for
    bool changesFound = false;
    bool dirty = true;
    int32_t keyRoot = -1;
    int32_t keyScale = -1;
    int32_t style = -1;
    int32_t currentDegree = -2;
    int32_t mode = -1;
    int32_t chordType = -1;
    int32_t suggestions[3] { -1, -1, -1 };
    uint32_t lastSerial = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Whirlpool)
};
