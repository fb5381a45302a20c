// A host restoring its project on its own thread while the user loads a preset on the message thread:
// whichever comes last wins, whole. Parameters, pads, learned shape and name never come from both.

#include "PluginProcessor.h"
#include "PresetStore.h"
#include "SameRecords.h"
#include "TempUserFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using marivel::LearnedShape;
using marivel::PadSet;

namespace
{
// One source's full state: parameter values, pads, learned shape and preset name. A round that
// mixes parts from two sources counts as a failure.
struct WholeState
{
    std::vector<std::pair<const char*, float>> values; // none of them kept on a preset load
    PadSet pads;
    LearnedShape learned;
    juce::String name;
};

// Eight pads with consecutive degrees wrapped at 12. For example, 9 gives 9, 10, 11, 0, 1, 2, 3,
// 4, so the three states differ on every pad.
PadSet padsOfDegree (int8_t degree)
{
    PadSet pads;
    for (int i = 0; i < 8; ++i)
        pads.pads[i].degree = static_cast<int8_t> ((degree + i) % 12);
    return pads;
}

// Appends the given intervals in order, so count ends equal to the number passed.
LearnedShape shapeOf (std::initializer_list<uint8_t> intervals)
{
    LearnedShape shape;
    for (auto v : intervals)
        shape.intervals[shape.count++] = v;
    return shape;
}

// Sets the parameters by id, then the pads and learned shape, then the preset name in bank "TEST".
void give (MarivelAudioProcessor& p, const WholeState& s)
{
    for (const auto& [id, value] : s.values)
        setParameterById (p.getParameterState(), id, value);
    p.setPads (s.pads);
    p.setLearnedShape (s.learned);
    p.getPresetStore().setPresetNameAndBank (s.name, "TEST");
}

// Requires every listed parameter to hold exactly its value, plus equal pads, learned shape and
// name.
bool holds (MarivelAudioProcessor& p, const WholeState& s)
{
    for (const auto& [id, value] : s.values)
        if (p.getParameterState().getRawParameterValue (id)->load() != value)
            return false;
    return samePads (p.getCurrentPads(), s.pads) && sameLearned (p.getCurrentLearned(), s.learned)
        && p.getPresetStore().getPresetName() == s.name;
}

// Serialises a state through a separate processor, so both state blocks exist before any race
// starts.
juce::MemoryBlock stateBlockOf (const WholeState& s)
{
    MarivelAudioProcessor source;
    give (source, s);
    juce::MemoryBlock block;
    source.getStateInformation (block);
    return block;
}
} // namespace

TEST (StateRace, HostRestoreAgainstPresetLoadEndsInOneWholeState)
{
    TempUserFolders folders;
    // The restored and loaded states differ in every parameter, in their pads, shape and name, so
    // a mix of the two is detectable.
    const WholeState restored { { { "strum", 50.0f },
                                  { "chordType", 3.0f },
                                  { "root", 2.0f },
                                  { "humanVel", 4.0f },
                                  { "maxVoices", 3.0f },
                                  { "spread", 1.0f } },
                                padsOfDegree (1),
                                shapeOf ({ 0, 4, 7 }),
                                "Alpha" };
    const WholeState loaded { { { "strum", 120.0f },
                                { "chordType", 7.0f },
                                { "root", 5.0f },
                                { "humanVel", 9.0f },
                                { "maxVoices", 6.0f },
                                { "spread", 3.0f } },
                              padsOfDegree (6),
                              shapeOf ({ 0, 3, 7, 10 }),
                              "Beta" };
    // Start sets no parameters; each round is classified only by the six values that both
    // contenders set.
    const WholeState start { {}, padsOfDegree (9), shapeOf ({ 0, 5 }), "Start" };

    const auto restoredBlock = stateBlockOf (restored);
    const auto startBlock = stateBlockOf (start);
    // The loaded state is saved as a user preset file under the temporary folders and read back by
    // path in each round.
    juce::File presetFile;
    {
        MarivelAudioProcessor source;
        give (source, loaded);
        ASSERT_TRUE (source.getPresetStore().saveUserPreset ("Beta"));
        presetFile = getUserPresetFile ("Beta");
    }

    MarivelAudioProcessor processor;
    int restoredWon = 0, loadedWon = 0, mixed = 0;
    for (int round = 0; round < 150; ++round)
    {
        // Each round resets pads, shape and name before the race starts.
        processor.setStateInformation (startBlock.getData(), (int) startBlock.getSize());
        std::atomic<bool> go { false };
        // The host thread spins until go is set, so the project restore and the preset load start
        // as close together as the scheduler allows.
        std::thread host ([&] {
            while (! go.load())
                std::this_thread::yield();
            processor.setStateInformation (restoredBlock.getData(), (int) restoredBlock.getSize());
        });
        go.store (true);
        processor.getPresetStore().loadUserPreset (presetFile);
        host.join();

        // A round counts for whichever state holds completely; anything else counts as mixed.
        if (holds (processor, restored))
            ++restoredWon;
        else if (holds (processor, loaded))
            ++loadedWon;
        else
            ++mixed;
    }
    EXPECT_EQ (mixed, 0) << "restore won " << restoredWon << ", preset won " << loadedWon;
}
