#include "HostFixture.h"

#include <map>

// Blocks with more output than a host receives of one block (the VST3 wrapper passes on 2,048
// events and drops the rest): what the host receives never leaves a note sounding.
using PluginDenseBlockTest = HostFixture;

namespace
{
constexpr int hostEventsPerBlock = 2048;
constexpr int denseBlock = 8192;

// Notes sounding after the messages received up to and including block `lastBlock`.
int soundingAfter (const std::vector<TimedMidiMessage>& midi, int lastBlock)
{
    std::map<int, int> sounding;
    for (const auto& m : midi)
    {
        if (m.blockIndex > lastBlock)
            break;
        const int key = m.message.getChannel() * 128 + m.message.getNoteNumber();
        if (m.message.isNoteOn())
            sounding[key] = 1;
        else if (m.message.isNoteOff())
            sounding[key] = 0;
    }
    int n = 0;
    for (const auto& [key, on] : sounding)
        n += on;
    return n;
}

std::vector<int> messagesPerBlock (const RenderResult& result)
{
    std::vector<int> counts ((size_t) result.numBlocks, 0);
    for (const auto& m : result.midi)
        ++counts[(size_t) m.blockIndex];
    return counts;
}

int noteOnsIn (const std::vector<TimedMidiMessage>& midi, int block)
{
    int n = 0;
    for (const auto& m : midi)
        n += m.blockIndex == block && m.message.isNoteOn() ? 1 : 0;
    return n;
}
} // namespace

// Keys pressed (and, for pairs, released) in one 8,192-sample block with 8-note chords: several times
// what the host receives of a block. 1,000 pairs are 2,000 input events.
TEST_F (PluginDenseBlockTest, AnOverloadedBlockLeavesNothingSoundingInWhatTheHostReceived)
{
    struct Case
    {
        const char* name;
        int keys;
        bool releaseInSameBlock; // else every key goes up at the start of the next block
        bool fixedLengths;       // the notes end on their own, a quarter note after they start
    };

    // Held keys stay within the 256 chords that sound at once, so none is ended by a newer one.
    for (const auto& c : { Case { "pairs", 1000, true, false }, Case { "pairs, fixed lengths", 1000, true, true },
                           Case { "held into the next block", 250, false, false } })
    {
        SCOPED_TRACE (c.name);
        SetUp();
        set ("chordType", "13");
        set ("maxVoices", "8");
        set ("lowNote", "C1");
        set ("highNote", "C8");
        set ("durMode", c.fixedLengths ? "Fixe" : "Tenue");
        set ("duration", "1/4");

        std::vector<juce::MidiMessage> input;
        for (int i = 0; i < c.keys; ++i)
        {
            const int channel = 1 + i % 16;
            const int note = 30 + i / 16; // every key a different one
            input.push_back (at (i * 8, juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100)));
            input.push_back (
                at (c.releaseInSameBlock ? i * 8 + 4 : denseBlock, juce::MidiMessage::noteOff (channel, note)));
        }
        auto options = defaultOptions();
        options.blockSizes = { denseBlock };
        options.lengthSamples = 4 * denseBlock;
        const auto result = play (input, options);
        ASSERT_TRUE (result.status.wasOk());

        EXPECT_GT (noteOnsIn (result.midi, 0), 100);
        for (const int n : messagesPerBlock (result))
            EXPECT_LE (n, hostEventsPerBlock);
        if (c.releaseInSameBlock && ! c.fixedLengths)
        {
            EXPECT_EQ (soundingAfter (result.midi, 0), 0) << "every key's notes end in the block it went up in";
        }
        if (! c.releaseInSameBlock)
        {
            EXPECT_GT (soundingAfter (result.midi, 0), 0) << "the held chords end in the next block";
        }
        EXPECT_EQ (soundingAfter (result.midi, result.numBlocks), 0);
    }
}
