#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

// What lies under the views that paint their whole area themselves: the window's backdrop.
class Underlay
{
public:
    virtual ~Underlay() = default;

    // The backdrop at the window's own pixels for this physical scale (its pixel (x, y) is the content's
    // pixel (x, y) on the screen), or an invalid image when it is not kept at that grid.
    virtual juce::Image pixelsAt (float physicalScale) const = 0;

    // Moves on each time those pixels change, so a view may keep what it composed over them.
    virtual int getSerial() const noexcept = 0;
};

// The picture of a view composed in the window's pixels, then copied to the window in one go. The frame
// starts from a copy of the backdrop under the view, so the view covers its area opaquely and nothing
// under it needs painting (the content leaves that area out); what the view shows is then blended
// straight into the frame's pixels: layers as plain blends at whole pixels, moving lines and marks
// filled with exact coverage, without the framework's per-shape edge tables. Only the regions the
// window repaints are composed.
//
// A view is framed where its corner falls on a whole pixel of the window and the backdrop is kept at
// the window's pixels (always so at one and two pixels a unit); elsewhere it paints as before.
class ViewFrame
{
public:
    // Whether a view at `bounds` (in the content's units) is framed at this physical scale.
    static bool canFrame (const Underlay* underlay, juce::Rectangle<int> bounds, float physicalScale);

    // Starts composing the view painted into g; false (and nothing to do) when it is not framed. A bed
    // layer (transparent, made at the window's pixels over the view's bounds) that changes seldom is
    // kept blended over the backdrop, and every paint starts from that; `bedVersion` moves on when the
    // layer's pixels change.
    bool begin (juce::Graphics& g, const juce::Component& view, const Underlay* underlay,
                const juce::Image* bedLayer = nullptr, int bedVersion = 0);

    // Starts composing as above, knowing that the view lays an opaque layer over `covered` (frame pixels)
    // on whole pixels, over whatever it blends there first: the backdrop is not copied under it.
    bool begin (juce::Graphics& g, const juce::Component& view, const Underlay* underlay, juce::Rectangle<int> covered);

    // Frame pixels a view unit; the view's corner is the frame's pixel (0, 0).
    float getScale() const noexcept { return scale; }
    // The parts of the frame this paint composes (the window's repainted areas over the view), and their
    // bounds.
    const juce::RectangleList<int>& getRegions() const noexcept { return regions; }
    juce::Rectangle<int> getRegionBounds() const noexcept { return regionBounds; }
    // Where the frame's pixel (0, 0) lies among the content's pixels on the screen. Shapes filled in those
    // pixels come out as the framework fills them on the screen (its curves are flattened where they lie).
    juce::Point<int> getCorner() const noexcept { return corner; }
    juce::Image::BitmapData& pixels() noexcept { return *bits; }

    // A context drawing into the composed regions in the view's units, for what is not blended straight.
    juce::Graphics& graphics();

    // Blends a layer over the regions: its pixel (0, 0) at `origin` (view units), made at `layerScale`
    // pixels a unit, at an opacity. Straight into the pixels when it lands on whole frame pixels.
    void blendLayer (const juce::Image& layer, juce::Point<float> origin, float layerScale, float opacity = 1.0f);

    // Where blendLayer lays such a layer straight on whole pixels of a frame at `frameScale` (frame
    // pixels), or empty where it is drawn otherwise.
    static juce::Rectangle<int> wholePixelArea (const juce::Image& layer, juce::Point<float> origin, float layerScale,
                                                float frameScale);

    // Copies the composed regions to the window and ends the frame.
    void end (juce::Graphics& g);

private:
    bool begin (juce::Graphics& g, const juce::Component& view, const Underlay* underlay, const juce::Image* bedLayer,
                int bedVersion, juce::Rectangle<int> covered);
    void makeFrame (int width, int height);
    void findRegions (juce::Graphics& g);
    void findRegionsIn (const juce::RectangleList<int>& clipInFrame);
    void keepFoundRegions();
    bool reaches (const juce::Graphics& g, juce::Rectangle<int> area) const;
    // The left of the first square of a row from `left` the window repaints, or `right` if none;
    // `known` when some square there is repainted.
    int firstReached (const juce::Graphics& g, int left, int right, int y, int height, bool known) const;
    void addRun (int left, int right, int y, int height);
    const juce::Image& piece (juce::Rectangle<int> area);
    void prepareBed (const juce::Image& backdrop, const juce::Image& layer, int version, int serial);
    // Copies `source` (its pixel `at` to the target's (0, 0)) or blends a layer (its pixel (0, 0) at the
    // target's `at`) into the target over the areas.
    static void copyPixels (const juce::Image& source, juce::Point<int> at, juce::Image::BitmapData& into,
                            const juce::RectangleList<int>& areas);
    static void blendPixels (const juce::Image& layer, juce::Point<int> at, int alpha, juce::Image::BitmapData& into,
                             const juce::RectangleList<int>& areas);

    juce::Image frame;
    // Pieces of the frame (sharing its pixels) kept to copy the regions one by one, as they recur.
    struct Piece
    {
        juce::Rectangle<int> area;
        juce::Image image;
        bool used = false;
    };
    std::vector<Piece> pieces;
    // The regions as they are found, and which of them end at the row of squares above and this one.
    std::vector<juce::Rectangle<int>> found;
    std::vector<int> open, reached;
    // The window's clip in the frame's pixels where the renderer gives it, and one row's spans of squares.
    juce::RectangleList<int> windowClip;
    std::vector<std::pair<int, int>> rowSpans;
    // The backdrop with the bed layer over it, and what it was composed from.
    juce::Image bed;
    struct BedKey
    {
        const juce::ImagePixelData* layer = nullptr;
        int version = -1, serial = -1;
        juce::Point<int> corner;
        bool operator== (const BedKey& other) const noexcept
        {
            return layer == other.layer && version == other.version && serial == other.serial && corner == other.corner;
        }
    } bedKey;
    std::optional<juce::Image::BitmapData> bits;
    std::unique_ptr<juce::Graphics> context;
    juce::RectangleList<int> regions;
    // The regions less what an opaque layer covers: where the backdrop is copied.
    juce::RectangleList<int> uncovered;
    juce::Rectangle<int> regionBounds;
    juce::Point<int> corner;
    float scale = 1.0f;
    // The scale when it is a whole number of pixels a unit, else 0.
    int wholeScale = 0;
};
