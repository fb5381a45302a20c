/*
 * Keeps a fixed pool of bubbles and computes the wavy lines drawn over the keyboard. emit fills
 * the first free slot with a random size, phase and speed. move lifts every active bubble and
 * sways it sideways until it passes endY. lookOf turns a bubble's progress into its drawn size and
 * opacity. The static line functions sample sine waves into a caller's point vector, and
 * waterLinesReach gives how far down the lowest water line can reach.
 */
#include "SeaWater.h"

#include "ThreadRandom.h"

#include <cmath>

namespace
{
// Where a water line runs, as a share of the keyboard's height below its top, and its two waves.
float waterLineLevel (int j)
{
    // j = 0 sits at 0.15 of the height and j = 4, the lowest, at 0.79.
    return 0.15f + 0.16f * (float) j;
}
constexpr float waterWave = 5.0f, waterRipple = 3.0f;
} // namespace

void SeaWater::emit (float x, float startY, bool isBass, float delay)
{
    // A full pool drops the request, since the loop ends without starting a bubble.
    for (auto& b : bubbles)
    {
        if (b.active)
            continue;
        auto& random = threadRandom();
        b.active = true;
        b.isBass = isBass;
        b.x = x;
        // y grows downwards, so a delay of 0.5 starts the bubble 20 units lower, and it takes
        // longer to rise.
        b.y = b.startY = startY + 40.0f * delay;
        // Radius falls in 2.5 to 7 units and speed in 55 to 95 units per second.
        b.radius = 2.5f + 4.5f * random.nextFloat();
        b.phase = 6.28f * random.nextFloat();
        b.speed = 55.0f + 40.0f * random.nextFloat();
        b.age = 0.0f;
        return;
    }
}

bool SeaWater::move (float dt, float endY)
{
    bool anyActive = false;
    for (auto& b : bubbles)
    {
        if (! b.active)
            continue;
        b.age += dt;
        b.y -= dt * b.speed;
        b.x += std::sin (3.0f * b.age + b.phase) * 8.0f * dt;
        // A bubble ends once it rises above endY, which means its y is less than endY.
        b.active = b.y >= endY;
        anyActive = anyActive || b.active;
    }
    return anyActive;
}

int SeaWater::countActive() const
{
    int n = 0;
    for (const auto& b : bubbles)
        n += b.active ? 1 : 0;
    return n;
}

SeaWater::Look SeaWater::lookOf (const Bubble& b, float endY)
{
    // p is the share of the climb done, from 0 at the start to 1 at endY; the jmax of 1 keeps the
    // divisor positive when startY is at or above endY.
    const float p = juce::jlimit (0.0f, 1.0f, (b.startY - b.y) / juce::jmax (b.startY - endY, 1.0f));
    // Size grows from 0.7 to 1.3 times the radius. Opacity is 0.1 at the start, 0.95 halfway and
    // near 0 at endY.
    return { (0.6f * p + 0.7f) * b.radius, 0.9f * std::sin (p * juce::MathConstants<float>::pi) + 0.1f * (1.0f - p) };
}

float SeaWater::waterLineThickness (int j)
{
    return 2.0f + 0.4f * (float) j;
}

float SeaWater::waterLinesReach (float keyboardHeight)
{
    // The lowest line's level, its waves, its stroke (its gentle joins reach no further than its
    // thickness) and a pixel.
    constexpr int lowest = numWaterLines - 1;
    // For a keyboard 100 high this gives 79 + 5 + 3 + 3.6 + 1 = 91.6.
    return waterLineLevel (lowest) * keyboardHeight + waterWave + waterRipple + waterLineThickness (lowest) + 1.0f;
}

void SeaWater::waterLine (juce::Rectangle<float> keyboard, int j, float time, std::vector<juce::Point<float>>& points)
{
    // Points are 8 units apart, and the count is truncated. A width of 400 gives 50 steps and 51
    // points, while a width of 404 also stops at 400.
    const int steps = (int) (keyboard.getWidth() * 0.125f);
    points.resize ((size_t) steps + 1);
    const float baseY = keyboard.getY() + waterLineLevel (j) * keyboard.getHeight();
    for (int k = 0; k <= steps; ++k)
    {
        const float x = keyboard.getX() + 8.0f * (float) k;
        points[(size_t) k] = { x, baseY + waterWave * std::sin (0.03f * x + 1.3f * time + 1.7f * (float) j)
                                      + waterRipple * std::sin (0.071f * x - 0.9f * time + (float) j) };
    }
}

void SeaWater::surfaceLine (juce::Rectangle<float> keyboard, float time, std::vector<juce::Point<float>>& points)
{
    // Points are 4 units apart and run 4 units past each side. A width of 400 gives 102 steps and
    // 103 points, from x - 4 to x + 404.
    const int steps = (int) ((keyboard.getWidth() + 8.0f) * 0.25f);
    points.resize ((size_t) steps + 1);
    for (int k = 0; k <= steps; ++k)
    {
        const float x = keyboard.getX() - 4.0f + 4.0f * (float) k;
        // The line waves about 6 units above the keyboard's top.
        points[(size_t) k] = { x, keyboard.getY() - 6.0f + 2.0f * std::sin (0.05f * x + 2.0f * time)
                                      + 1.2f * std::sin (0.13f * x - 1.4f * time) };
    }
}
