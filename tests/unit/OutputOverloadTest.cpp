// Blocks whose output would pass what a host receives of one block (2,048 events): new notes,
// pass-through and pressure give way, note-offs never do, and the host's own small buffer receives
// the block without anything being allocated.

#include "AllocationCounter.h"
#include "DownstreamInstrument.h"
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// What JUCE's VST3 wrapper passes on of one block's output; the rest never reaches the host.
constexpr int hostEventsPerBlock = 2048;

struct OverloadCase
{
    const char* name;
    bool releaseInSameBlock; // each key goes up right after it went down
    bool fixedLengths;
    bool withPassThrough; // a controller and polyphonic pressure after every key
};

class OutputOverloadTest : public ::testing::TestWithParam<OverloadCase>
{
protected:
    ProcessorHarness h;
    DownstreamInstrument downstream;
    juce::MidiBuffer host;
    juce::AudioBuffer<float> audio { 2, 8192 };
    long allocations = 0;
    int largestBlock = 0;

    void SetUp() override
    {
        host.ensureSize (vst3WrapperMidiBytes);
        h.set ("chordType", 9);
        h.set ("maxVoices", 8);
        h.set ("bass", 1);
        h.set ("lowNote", 24);
        h.set ("highNote", 108);
        h.set ("durMode", GetParam().fixedLengths ? 1.0f : 0.0f);
        h.set ("duration", 0);
    }

    // One block through the host's buffer, as the VST3 wrapper does it: what comes after the
    // 2,048th event is lost, the rest goes downstream.
    std::vector<OutEvent> runBlock (int numSamples)
    {
        audio.setSize (2, numSamples, false, false, true);
        {
            AllocationScope scope;
            h.processor.processBlock (audio, host);
            allocations += scope.count();
        }
        auto out = toEvents (host);
        largestBlock = std::max (largestBlock, (int) out.size());
        if (out.size() > (size_t) hostEventsPerBlock)
            out.resize ((size_t) hostEventsPerBlock);
        downstream.play (out);
        host.clear();
        return out;
    }

    bool schedulerIsSilent() const
    {
        uint32_t mask[4];
        h.processor.getSoundingNoteMask (mask);
        return (mask[0] | mask[1] | mask[2] | mask[3]) == 0u;
    }
};
} // namespace

// 2,000 keys in one 8,192-sample block, 9-note chords: several times what a block can carry.
TEST_P (OutputOverloadTest, NothingStaysSoundingDownstream)
{
    const auto& c = GetParam();
    for (int i = 0; i < 2000; ++i)
    {
        const int channel = 1 + i % 16;
        const int note = 30 + (i / 16) % 60;
        host.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100), i * 4);
        if (c.withPassThrough)
        {
            host.addEvent (juce::MidiMessage::aftertouchChange (channel, note, 50), i * 4);
            host.addEvent (juce::MidiMessage::controllerEvent (channel, 1, i % 128), i * 4 + 1);
        }
        if (c.releaseInSameBlock)
            host.addEvent (juce::MidiMessage::noteOff (channel, note), i * 4 + 2);
    }
    const auto overloaded = runBlock (8192);
    EXPECT_GT (countIf (overloaded, &OutEvent::isNoteOn), 0);
    if (c.releaseInSameBlock && ! c.fixedLengths)
    {
        EXPECT_EQ (downstream.soundingCount(), 0) << "every key's notes end in the block it went up in";
    }

    if (! c.releaseInSameBlock)
        for (int i = 0; i < 2000; ++i)
            host.addEvent (juce::MidiMessage::noteOff (1 + i % 16, 30 + (i / 16) % 60), 0);
    for (int block = 0; block < 8; ++block)
        runBlock (8192);

    EXPECT_LE (largestBlock, hostEventsPerBlock);
    EXPECT_EQ (downstream.soundingCount(), 0) << c.name;
    EXPECT_TRUE (schedulerIsSilent()) << "the scheduler's counts follow what the host received";
    EXPECT_EQ (allocations, 0);
}

// A full output followed by a panic: everything the instrument still holds gets its note-off.
TEST_P (OutputOverloadTest, PanicAfterAnOverloadSilencesEverything)
{
    for (int i = 0; i < 2000; ++i)
        host.addEvent (juce::MidiMessage::noteOn (1 + i % 16, 30 + (i / 16) % 60, (juce::uint8) 100), i * 4);
    runBlock (8192);
    h.processor.requestPanic();
    runBlock (512);
    EXPECT_EQ (downstream.soundingCount(), 0) << GetParam().name;
    EXPECT_LE (largestBlock, hostEventsPerBlock);
    EXPECT_EQ (allocations, 0);
}

INSTANTIATE_TEST_SUITE_P (Cases, OutputOverloadTest,
                          ::testing::Values (OverloadCase { "pairs", true, false, false },
                                             OverloadCase { "held then released", false, false, false },
                                             OverloadCase { "pairs, fixed lengths", true, true, false },
                                             OverloadCase { "pairs with pressure and controllers", true, false, true }),
                          [] (const ::testing::TestParamInfo<OverloadCase>& param) {
    return std::string (param.param.releaseInSameBlock ? "Pairs" : "HeldThenReleased")
         + (param.param.fixedLengths ? "FixedLengths" : "") + (param.param.withPassThrough ? "WithPassThrough" : "");
});
