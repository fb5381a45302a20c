/*
 * Checks, through the shared host, what the plug-in reports about itself: name, vendor, version,
 * format and category, MIDI in and out, tail length, its single output bus, and which output
 * layouts it accepts. The last test plays one key with a mono output to show that an accepted
 * layout also renders chords.
 */
#include "HostFixture.h"

using PluginIdentityTest = HostFixture;

TEST_F (PluginIdentityTest, NameVendorVersionAndCategory)
{
    const auto identity = host().getIdentity();
    EXPECT_EQ (identity.name, "Marivel");
    EXPECT_EQ (identity.vendor, "KESTROV Rizovuz");
    EXPECT_EQ (identity.version, "1.0.4");
    EXPECT_EQ (identity.formatName, "VST3");
    // The category is matched by substring, so other tags may appear alongside these two.
    EXPECT_TRUE (identity.category.contains ("Instrument")) << identity.category;
    EXPECT_TRUE (identity.category.contains ("Tools")) << identity.category;
    EXPECT_TRUE (identity.isInstrument);
}

TEST_F (PluginIdentityTest, TakesAndGivesMidi)
{
    const auto identity = host().getIdentity();
    EXPECT_TRUE (identity.acceptsMidi);
    EXPECT_TRUE (identity.producesMidi);
}

TEST_F (PluginIdentityTest, HalfSecondTail)
{
    // EXPECT_DOUBLE_EQ allows the small rounding that comes from converting the reported tail
    // time.
    EXPECT_DOUBLE_EQ (host().getIdentity().tailSeconds, 0.5);
}

TEST_F (PluginIdentityTest, OneStereoOutputBusNamedOutput)
{
    const auto buses = host().getBuses();
    ASSERT_EQ (buses.size(), 1u);
    EXPECT_FALSE (buses[0].isInput);
    EXPECT_EQ (buses[0].name, "Output");
    EXPECT_EQ (buses[0].numChannels, 2);
    EXPECT_TRUE (buses[0].enabled);
}

TEST_F (PluginIdentityTest, AcceptsMonoAndStereoOutputOnly)
{
    struct Case
    {
        const char* name;
        juce::AudioChannelSet layout;
        bool accepted;
    };

    // Mono and stereo are accepted; every layout with more channels is refused.
    const Case cases[] = {
        { "mono", juce::AudioChannelSet::mono(), true },
        { "stereo", juce::AudioChannelSet::stereo(), true },
        { "LCR", juce::AudioChannelSet::createLCR(), false },
        { "quadraphonic", juce::AudioChannelSet::quadraphonic(), false },
        { "5.1", juce::AudioChannelSet::create5point1(), false },
        { "7.1", juce::AudioChannelSet::create7point1(), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (host().supportsOutputLayout (c.layout), c.accepted) << c.name;
}

TEST_F (PluginIdentityTest, PlaysChordsWithMonoOutput)
{
    auto options = defaultOptions();
    // Only this render uses the mono layout.
    options.outputLayout = juce::AudioChannelSet::mono();
    const auto result = play (
        { at (0, juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100)), at (2000, juce::MidiMessage::noteOff (1, 57)) },
        options);

    ASSERT_TRUE (result.status.wasOk()) << result.status.getErrorMessage();
    EXPECT_EQ (result.audio.getNumChannels(), 1);
    // At least two note-ons from a single key, so a chord was produced rather than the key alone.
    EXPECT_GE (noteOns (result.midi).size(), 2u) << describe (result.midi);
}
