#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "KeptPixels.h"
#include "LayerRuns.h"
#include "look/CoverageRaster.h"
#include "look/ViewFrame.h"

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

    // The window's backdrop under the view: with it, the view paints its whole area opaquely where it can
    // (see ViewFrame). Not owned; none by default.
    void setUnderlay (const Underlay* backdrop) noexcept { underlay = backdrop; }
    // Whether at this physical scale the view paints its whole area opaquely, over the backdrop.
    bool coversItsAreaAt (float physicalScale) const
    {
        return ViewFrame::canFrame (underlay, getBounds(), physicalScale);
    }

    // Repaints what differs from the last frame: the area the turning swirl covers, and where a new chord
    // changes the circle (the whole view when the key changes).
    void repaintChanges();

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Makes the cached circle layer at pixel scale c.
    void renderCircle (float c);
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
    void renderDiscIfNeeded (float c);
    // An arm's points, in the view's units (valid until the next call).
    const std::vector<juce::Point<float>>& swirlArm (int arm, juce::Point<float> centre, float radius, float time);
    void paintSwirl (juce::Graphics& g, juce::Point<float> centre, float radius, float time);
    // Lays an arrow into the circle layer over the pixels being drawn (mendPixels).
    void drawArrow (juce::Point<float> centre, float radius, int fromPc, int toPc, int rank);
    struct KeptArrow;
    // An arrow's dashes and dot, filled once at the present size and scale and kept.
    const KeptArrow& keptArrow (juce::Point<float> centre, float radius, int fromPc, int toPc, int rank);
    // How one place of the circle looks.
    struct NodeLook
    {
        int pc = 0, degree = -1, pick = -1;
        float angle = 0.0f, size = 0.0f;
        juce::Point<float> point;
        bool inScale = false, isCurrent = false;
    };

    // A node drawn once into its own image, at its offset in the circle layer's pixels.
    struct NodeSprite
    {
        juce::Image image;
        juce::Point<int> origin;
    };

    // What the kept node images were drawn for.
    struct SpritesKey
    {
        int32_t keyRoot = -1, keyScale = -1;
        float scale = 0.0f, radius = 0.0f;
        bool operator== (const SpritesKey& other) const;
    };

    NodeLook nodeLook (const NodeContext& context, int place, const int32_t (&picks)[3]) const;
    static juce::Rectangle<float> nodeBounds (const NodeLook& look);
    // What one chord's circle draws over the ring, each piece only where it meets `only` when given (view units).
    void drawCircle (juce::Graphics& g, float c, const juce::RectangleList<int>* only);
    // Whether the layer can be mended for the chord now shown rather than drawn again.
    bool canMendCircle (float c) const;
    void mendCircle (float c);
    // The ring's pixels put back over these of the layer's.
    void copyRing (const juce::RectangleList<int>& pixels);
    // The circle layer drawn again over the ring where mendPixels lie (only what meets `only`, when given),
    // and where it holds pixels found again.
    void redrawCircle (float c, const juce::RectangleList<int>* only);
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
    // A degree's name written once at the present size, scale and chord type, and kept.
    const KeptPixels& keptLabel (juce::Point<float> at, int place, int degree, bool isCurrent);

    ViewModel& processor;
    TickSources* tickSources;
    juce::Image circleImage;
    juce::Image ringImage; // the circle layer's ring alone, under all the rest
    CircleInputs inImage;  // what circleImage shows
    LayerRuns circleRuns;  // where circleImage holds pixels: only there is it blended over the frame
    // Each place kept as an image in each of its looks (plain, suggested first to third, current, or
    // both): a new chord lays them down again rather than drawing them.
    static constexpr int numLooks = 8;
    std::array<std::array<NodeSprite, numLooks>, 12> nodeSprites;
    SpritesKey spritesKey;
    // The arrows drawn for the kept node images' size and scale; a new chord lays them down again rather
    // than dashing and filling their curves.
    struct KeptArrow
    {
        int arrow = -1; // from, to and rank
        KeptPixels dashes, dot;
    };
    std::vector<KeptArrow> keptArrows;
    // The degrees' names at each place, plain and current, for the kept node images and one chord type.
    std::array<std::array<KeptPixels, 2>, 12> keptLabels;
    bool labelsSeventh = false;
    juce::Image discImage; // the shaded disc under the swirl: it changes only with the size and scale
    int discVersion = 0;
    float discScale = 0.0f;
    // Painting opaquely over the backdrop: the frame, and what fills the swirl straight into it.
    const Underlay* underlay = nullptr;
    ViewFrame frame;
    CoverageRaster raster;
    std::vector<juce::Point<float>> armPoints, armPixels;
    juce::Rectangle<int> discBounds;
    juce::Path arrowCurve, arrowDashes; // refilled for each arrow, so drawing one allocates nothing new
    juce::RectangleList<int> changedAreas, repaintAreas, mendPixels; // kept, so a new chord allocates nothing new
    CircleInputs changedFrom, changedTo;                             // what changedAreas were found for
    bool changesFound = false;
    float imageScale = 0.0f;
    bool dirty = true;
    bool paintedFramed = false; // how the last paint went: a new chord repaints only what changed when framed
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
