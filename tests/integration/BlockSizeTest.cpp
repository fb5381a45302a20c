/*
 * Runs the plugin through HostFixture with different block sizes and compares the MIDI it sends.
 * Zero-length blocks and block sizes from 1 to 4096 must all give the same output timeline as a
 * default run.
 */
#include "HostFixture.h"

// The output must not depend on how the host cuts time into blocks.
using PluginBlockSizeTest = HostFixture;

namespace
{
// Voicing and strum order that do not depend on earlier chords, so that runs compare.
void setRepeatablePlaying()
{
    HostFixture::set ("inversion", "0");
    HostFixture::set ("strumDir", "Bas");
}
} // namespace

// Each case puts the note-on and note-off on sample positions that its block pattern places on a
// zero-length block.
TEST_F (PluginBlockSizeTest, ZeroLengthBlocksLoseNothing)
{
    struct Case
    {
        const char* name;
        std::vector<int> blockSizes;
        juce::int64 noteOnAt, noteOffAt; // both fall on zero-length blocks
    };

    const Case cases[] = {
        { "512, 0", { 512, 0 }, 512, 2048 },
        { "0, 512", { 0, 512 }, 0, 1536 },
        { "256, 0, 0, 256", { 256, 0, 0, 256 }, 768, 1792 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const std::vector<juce::MidiMessage> events { at (c.noteOnAt,
                                                          juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100)),
                                                      at (c.noteOffAt, juce::MidiMessage::noteOff (1, 57)) };
        // SetUp is called by hand so that each run starts from a fresh fixture with the repeatable
        // settings applied again.
        SetUp();
        setRepeatablePlaying();
        auto options = defaultOptions();
        options.blockSizes = c.blockSizes;
        const auto withZeroBlocks = play (events, options);

        SetUp();
        setRepeatablePlaying();
        const auto reference = play (events);

        // The chord must give at least two note-ons, the first at the input's position, and one
        // note-off for each note-on. The whole timeline must then match a run with the default
        // options.
        const auto ons = noteOns (withZeroBlocks.midi);
        ASSERT_GE (ons.size(), 2u) << describe (withZeroBlocks.midi);
        EXPECT_EQ (ons[0].samplePosition, c.noteOnAt);
        ASSERT_EQ (noteOffs (withZeroBlocks.midi).size(), ons.size()) << describe (withZeroBlocks.midi);
        EXPECT_EQ (noteOffs (withZeroBlocks.midi)[0].samplePosition, c.noteOffAt);
        EXPECT_EQ (timeline (withZeroBlocks.midi), timeline (reference.midi))
            << "with zero-length blocks:" << describe (withZeroBlocks.midi)
            << "\nreference:" << describe (reference.midi);
    }
}

// Strum is set to 15 so that chord notes fall inside blocks, and block sizes of 1 and 4096 split
// the phrase very differently.
TEST_F (PluginBlockSizeTest, SameOutputTimesForEveryBlockSize)
{
    const std::vector<juce::MidiMessage> phrase {
        at (0, juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100)),
        at (12345, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 80)),
        at (24000, juce::MidiMessage::noteOn (2, 64, (juce::uint8) 110)),
        at (26000, juce::MidiMessage::noteOff (2, 64)),
        at (30000, juce::MidiMessage::noteOff (1, 57)),
        at (33333, juce::MidiMessage::programChange (1, 5)),
        at (40000, juce::MidiMessage::noteOff (1, 60)),
        at (47999, juce::MidiMessage::noteOn (1, 62, (juce::uint8) 70)),
        at (60001, juce::MidiMessage::noteOff (1, 62)),
    };

    std::vector<std::pair<juce::int64, std::vector<juce::uint8>>> reference;

    for (const auto blockSize : { 512, 1, 64, 4096 })
    {
        SCOPED_TRACE (blockSize);
        SetUp();
        setRepeatablePlaying();
        set ("strum", "15");
        auto options = defaultOptions();
        options.blockSizes = { blockSize };
        options.lengthSamples = 65536;
        const auto result = play (phrase, options);

        // The first block size's run becomes the reference, after checking it produced at least
        // eight note-ons.
        if (reference.empty())
        {
            reference = timeline (result.midi);
            ASSERT_GE (noteOns (result.midi).size(), 8u) << describe (result.midi);
            continue;
        }

        EXPECT_EQ (timeline (result.midi), reference) << describe (result.midi);
    }
}
