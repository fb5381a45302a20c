#include "PremultipliedOverlay.h"

#include <gtest/gtest.h>

#include <iterator>

namespace
{
juce::Image randomLayer (int width, int height, int seed)
{
    juce::Image layer (juce::Image::ARGB, width, height, true);
    juce::Random random (seed);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (x > 2) // a transparent margin on the left, as the backdrop's edges have
                layer.setPixelAt (x, y,
                                  juce::Colour ((juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256),
                                                (juce::uint8) random.nextInt (256),
                                                (juce::uint8) random.nextInt (256)));

    return layer;
}

juce::Image randomOpaque (int width, int height, int seed)
{
    juce::Image image (juce::Image::RGB, width, height, false);
    juce::Random random (seed);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y,
                              juce::Colour ((juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256),
                                            (juce::uint8) random.nextInt (256)));

    return image;
}

// Blends the layer over a copy of `under` through the overlay and the framework alike, and expects the
// same pixels.
void expectBlendAsTheFramework (const juce::Image& layer, const juce::Image& under)
{
    auto ours = under.createCopy();
    auto theirs = under.createCopy();
    PremultipliedOverlay overlay;
    overlay.capture (layer);
    ASSERT_TRUE (overlay.blendOver (ours));
    {
        juce::Graphics g (theirs);
        g.drawImageAt (layer, 0, 0);
    }

    for (int y = 0; y < ours.getHeight(); ++y)
        for (int x = 0; x < ours.getWidth(); ++x)
            ASSERT_EQ (ours.getPixelAt (x, y).getARGB(), theirs.getPixelAt (x, y).getARGB()) << x << ", " << y;
}

TEST (PremultipliedOverlay, BlendsExactlyAsTheFrameworkDrawsTheLayer)
{
    expectBlendAsTheFramework (randomLayer (37, 11, 3), randomOpaque (37, 11, 5));
}

// Runs short and long (blended a chunk of pixels at a time), ending at the row's end or not, with
// transparent gaps between them, in premultiplied colours and in colours brighter than their alpha.
TEST (PremultipliedOverlay, BlendsRunsOfEveryLengthAsTheFrameworkDrawsTheLayer)
{
    const int lengths[] = { 1, 2, 15, 16, 17, 31, 32, 33, 47, 48, 49, 100, 250 };
    constexpr int width = 700, height = 13;
    juce::Image layer (juce::Image::ARGB, width, height, true);
    juce::Random random (11);

    for (int y = 0; y < height; ++y)
        for (int x = random.nextInt (3), run = y; x < width; ++run)
        {
            const auto length = lengths[(size_t) run % std::size (lengths)];
            const auto colour =
                juce::Colour ((juce::uint32) random.nextInt()).withAlpha ((juce::uint8) (1 + random.nextInt (255)));
            layer.clear ({ x, y, length, 1 }, colour);
            if (run % 3 == 0) // channels above the alpha, as no premultiplied colour has: they saturate
            {
                const juce::Image::BitmapData data (layer, juce::Image::BitmapData::readWrite);
                const auto alpha = (juce::uint8) random.nextInt (64);
                for (int i = 0; i < length && x + i < width; ++i)
                    reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x + i, y))
                        ->setARGB ((juce::uint8) (alpha + 1), 250, (juce::uint8) (alpha + 2), 7);
            }
            x += length + random.nextInt (2); // a transparent gap, or none
        }

    expectBlendAsTheFramework (layer, randomOpaque (width, height, 4));
}

TEST (PremultipliedOverlay, RefusesWhatItCannotBlendAndLeavesTheImageAlone)
{
    PremultipliedOverlay overlay;
    auto image = randomOpaque (8, 4, 1);
    const auto before = image.createCopy();
    EXPECT_FALSE (overlay.blendOver (image)); // nothing captured

    overlay.capture (juce::Image (juce::Image::RGB, 8, 4, true));
    EXPECT_TRUE (overlay.isEmpty());

    overlay.capture (randomLayer (8, 4, 2));
    auto wider = randomOpaque (9, 4, 1);
    juce::Image withAlpha (juce::Image::ARGB, 8, 4, true);
    EXPECT_FALSE (overlay.blendOver (wider));
    EXPECT_FALSE (overlay.blendOver (withAlpha));

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y), before.getPixelAt (x, y));
}
} // namespace
