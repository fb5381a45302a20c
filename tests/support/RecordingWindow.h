#pragma once

// A top-level window without a display: its peer keeps the areas repainted since the last paint, as the
// platform's window does, and paints them the way the Linux window does (one software paint clipped to
// those areas, into a transparent ARGB image cleared under them). Tests see which areas a tick repaints;
// benchmarks time what the real window pays for them.

#include "DisplaylessPeer.h"

class RecordingPeer final : public DisplaylessPeer
{
public:
    RecordingPeer (juce::Component& owner, int flags) : DisplaylessPeer (owner, flags, false) {}

    // The areas repainted since the last paint, in the window's pixels (overlaps merged).
    const juce::RectangleList<int>& getPendingAreas() const noexcept { return pending; }
    void forgetPendingAreas() { pending.clear(); }

    // Paints the pending areas into `image` (grown when too small, at its top-left the areas' bounds'
    // top-left), as the Linux window does, and forgets them; returns the areas painted.
    juce::RectangleList<int> paintPendingAreas (juce::Image& image)
    {
        auto areas = pending;
        pending.clear();
        const auto total = areas.getBounds();
        if (total.isEmpty())
            return areas;

        if (! image.isValid() || image.getWidth() < total.getWidth() || image.getHeight() < total.getHeight())
            image = juce::Image (juce::Image::ARGB, juce::jmax (total.getWidth(), image.getWidth()),
                                 juce::jmax (total.getHeight(), image.getHeight()), true, juce::SoftwareImageType());

        paintAreas (image, areas, total.getPosition());
        return areas;
    }

    // Paints the pending areas onto a window-sized image kept between calls, as the screen keeps what
    // was painted before, and forgets them; returns the areas painted.
    juce::RectangleList<int> paintPendingAreasOnto (juce::Image& screen)
    {
        if (! screen.isValid() || screen.getBounds() != bounds.withZeroOrigin())
            screen = juce::Image (juce::Image::ARGB, juce::jmax (1, bounds.getWidth()),
                                  juce::jmax (1, bounds.getHeight()), true, juce::SoftwareImageType());
        auto areas = pending;
        pending.clear();
        if (! areas.isEmpty())
            paintAreas (screen, areas, {});
        return areas;
    }

    void repaint (const juce::Rectangle<int>& area) override
    {
        pending.add (area.getIntersection (bounds.withZeroOrigin()));
    }

private:
    void paintAreas (juce::Image& image, const juce::RectangleList<int>& areas, juce::Point<int> imageOrigin)
    {
        juce::RectangleList<int> local (areas);
        local.offsetAll (-imageOrigin.x, -imageOrigin.y);
        for (const auto& area : local)
            image.clear (area);

        // The context comes from the window's look, as the platform's window asks for it.
        const auto context = getComponent().getLookAndFeel().createGraphicsContext (image, -imageOrigin, local);
        handlePaint (*context);
    }

    juce::RectangleList<int> pending;
};

// The window a host gives a plug-in's editor: opaque, black under whatever the editor leaves unpainted.
class RecordingWindow final : public juce::Component
{
public:
    explicit RecordingWindow (juce::Component& editor)
    {
        setOpaque (true);
        addAndMakeVisible (editor);
        setSize (editor.getWidth(), editor.getHeight());
        addToDesktop (0);
        setVisible (true);
    }

    ~RecordingWindow() override
    {
        removeAllChildren(); // the editor belongs to the caller
        removeFromDesktop();
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    void childBoundsChanged (juce::Component* child) override { setSize (child->getWidth(), child->getHeight()); }

    RecordingPeer& getRecordingPeer() { return *static_cast<RecordingPeer*> (getPeer()); }

private:
    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override
    {
        return new RecordingPeer (*this, styleFlags);
    }
};
