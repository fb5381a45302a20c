#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The water over the sea's keyboard: the bubbles rising from its keys towards the chord's name, and its
// surface line and water lines, which move with the clock. All in the view's units.
class SeaWater
{
public:
    static constexpr int maxBubbles = 96;
    static constexpr int numWaterLines = 5;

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

    // Starts one bubble at x, rising from `delay` seconds below startY; a full pool starts none.
    void emit (float x, float startY, bool isBass, float delay);
    // Moves the bubbles on by dt seconds; those that reach endY end. True while any rises.
    bool move (float dt, float endY);
    int countActive() const;
    const Bubble* begin() const noexcept { return bubbles; }
    const Bubble* end() const noexcept { return bubbles + maxBubbles; }

    // How a bubble looks on its way up to endY: its size and its opacity.
    struct Look
    {
        float size, opacity;
    };
    static Look lookOf (const Bubble& bubble, float endY);

    // A water line's stroke (thicker as they go down) and how far below the keyboard's top the lowest
    // one reaches, its waves and stroke included.
    static float waterLineThickness (int j);
    static float waterLinesReach (float keyboardHeight);

    // The lines' points over a keyboard, into `points`.
    static void waterLine (juce::Rectangle<float> keyboard, int j, float time, std::vector<juce::Point<float>>& points);
    static void surfaceLine (juce::Rectangle<float> keyboard, float time, std::vector<juce::Point<float>>& points);

private:
    Bubble bubbles[maxBubbles];
};
