#include "PanelTestSupport.h"
#include "TempUserFolders.h"

#include "PluginProcessor.h"
#include "panels/LearnBox.h"
#include "panels/DialogOwner.h"
#include "panels/PresetBar.h"
#include "panels/ScaleSuggestions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using marivel::LearnedShape;

using namespace paneltest;

namespace
{
juce::MemoryBlock savedState (const juce::String& name, std::initializer_list<int> intervals)
{
    MarivelAudioProcessor source;
    source.getPresetStore().setPresetNameAndBank (name, "USER");
    LearnedShape shape;
    for (int i : intervals)
        shape.intervals[shape.count++] = (uint8_t) i;
    source.setLearnedShape (shape);
    juce::MemoryBlock block;
    source.getStateInformation (block);
    return block;
}
} // namespace

// The host may restore the state on its own thread while the window ticks: the panels read the preset
// name, bank and learned shape only through copies taken under the state lock, so each tick sees one
// whole state or the other.
TEST (HostRestoreWhileTicking, PanelsOnlyEverShowOneWholeState)
{
    TempUserFolders folders;
    const auto alpha = savedState ("Alpha", { 0, 3, 7 });
    const auto beta = savedState ("Beta", { 0, 4, 7, 10 });

    MarivelAudioProcessor processor;
    processor.setStateInformation (alpha.getData(), (int) alpha.getSize());
    juce::Component window;
    DialogOwner dialogs (window);
    PresetBar bar (processor, dialogs);
    LearnBox box (processor);
    ScaleSuggestions scales (processor);
    scales.refresh();

    std::atomic<bool> stop { false };
    std::atomic<int> restores { 0 };
    std::thread host ([&] {
        for (int i = 0; ! stop.load(); ++i)
        {
            const auto& state = (i % 2 == 0) ? beta : alpha;
            processor.setStateInformation (state.getData(), (int) state.getSize());
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            restores.fetch_add (1);
        }
    });

    const juce::StringArray names { "Alpha", "Beta" };
    const juce::StringArray qualities { "m", "7" };
    // Until both sides have run a good while; sanitizer builds restore much more slowly.
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    for (int tick = 0; tick < 2000 || restores.load() < 50; ++tick)
    {
        bar.tick();
        box.update();
        if (scales.needsRefresh())
            scales.refresh();
        ASSERT_TRUE (names.contains (bar.getShownName())) << bar.getShownName();
        ASSERT_EQ (bar.getShownBank(), "USER");
        ASSERT_TRUE (qualities.contains (box.getShapeText())) << box.getShapeText();
        ASSERT_EQ (box.getIntervalText(), box.getShapeText() == "m" ? "0 3 7" : "0 4 7 10");
        if (juce::Time::getMillisecondCounter() > deadline)
            break;
    }
    stop = true;
    host.join();
    EXPECT_GE (restores.load(), 50);
}
