#include "AllocationCounter.h"
#include "EditorTestSupport.h"

#include "controls/Knob.h"

#include <gtest/gtest.h>

namespace
{
class InterfaceTick : public ::testing::Test
{
protected:
    ProcessorHarness harness;
    OpenWindow window { harness };
    MarivelContent& content() { return *window.content; }

    int fullRepaintsOver (int ticks)
    {
        const auto before = content().getFullRepaintCount();
        for (int i = 0; i < ticks; ++i)
            window.tick();
        return content().getFullRepaintCount() - before;
    }

    // The audio thread captures a C major triad after LEARN.
    void learnTriad()
    {
        harness.processor.requestLearnToggle();
        harness.run (64);
        harness.noteOn (1, 60, 100, 0);
        harness.noteOn (1, 64, 100, 1);
        harness.noteOn (1, 67, 100, 2);
        harness.run (64);
        harness.noteOff (1, 60, 0);
        harness.noteOff (1, 64, 1);
        harness.noteOff (1, 67, 2);
        harness.run (64);
    }

    Knob& knob (const char* parameterId) { return *dynamic_cast<Knob*> (content().findChildWithID (parameterId)); }
};

// Two seconds of ticks (125 at 16 ms): the first repaints everything, then every 0.128 s while busy
// (8 a second) and every 0.256 s otherwise (4 a second).
TEST_F (InterfaceTick, FullRepaintsEightTimesASecondWhileBusyAndFourWhenIdle)
{
    struct Case
    {
        bool pointerOver;
        int expected;
    };

    for (const auto c : { Case { false, 8 }, Case { true, 16 } })
    {
        window.open(); // a fresh window: its first tick repaints everything
        window.settleViews();
        window.sources.pointAt (c.pointerOver ? &content() : nullptr);
        EXPECT_EQ (fullRepaintsOver (125), c.expected) << "pointer over: " << c.pointerOver;
    }
}

TEST_F (InterfaceTick, IdleWindowIsNotBusy)
{
    window.settleViews();
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE (window.tick());

    EXPECT_EQ (content().getMouseHoldTicks(), 0);
}

// The pointer resting over the window (even motionless) keeps the interface busy, and for 90 ticks
// after it leaves.
TEST_F (InterfaceTick, PointerKeepsTheWindowBusyFor90TicksAfterLeaving)
{
    window.settleViews();
    window.sources.pointAt (&content());

    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE (window.tick());

    EXPECT_EQ (content().getMouseHoldTicks(), 90);
    window.sources.pointAt (nullptr);

    for (int i = 1; i < 90; ++i)
    {
        EXPECT_TRUE (window.tick()) << "tick " << i << " after leaving";
        EXPECT_EQ (content().getMouseHoldTicks(), 90 - i);
    }

    EXPECT_FALSE (window.tick());
    EXPECT_EQ (content().getMouseHoldTicks(), 0);
    EXPECT_EQ (fullRepaintsOver (32), 2); // back to 4 a second
}

TEST_F (InterfaceTick, LearningAndDetectionKeepTheWindowBusy)
{
    window.settleViews();
    harness.processor.requestLearnToggle();
    harness.run (64);
    ASSERT_TRUE (harness.processor.isLearning());
    EXPECT_TRUE (window.tick());

    harness.processor.requestLearnToggle();
    harness.run (64);
    ASSERT_FALSE (harness.processor.isLearning());
    EXPECT_FALSE (window.tick());

    harness.processor.setDetecting (true);
    EXPECT_TRUE (window.tick());
}

TEST_F (InterfaceTick, LearnedChordIsCommittedWithHostGestures)
{
    GestureCounter gestures (harness.processor);
    learnTriad();
    window.tick();

    const auto learned = harness.processor.getCurrentLearned();
    ASSERT_EQ (learned.count, 3);
    EXPECT_EQ (learned.intervals[1], 4);
    EXPECT_EQ (learned.intervals[2], 7);
    EXPECT_EQ (choiceNameOf (harness.processor, "fixedShape"), "Appris");
    EXPECT_EQ (choiceNameOf (harness.processor, "mode"), "Accord fixe");

    for (const auto* id : { "fixedShape", "mode" })
    {
        const auto index = parameterOf (harness.processor, id).getParameterIndex();
        EXPECT_EQ (gestures.begun[index], 1) << id;
        EXPECT_EQ (gestures.ended[index], 1) << id;
    }
}

TEST_F (InterfaceTick, ChordLearnedWhileNoWindowWasOpenIsCommittedByTheNextWindowsFirstTick)
{
    window.content.reset();
    learnTriad();
    EXPECT_EQ (choiceNameOf (harness.processor, "mode"), "Gamme");

    window.open();
    window.tick();
    EXPECT_EQ (harness.processor.getCurrentLearned().count, 3);
    EXPECT_EQ (choiceNameOf (harness.processor, "fixedShape"), "Appris");
    EXPECT_EQ (choiceNameOf (harness.processor, "mode"), "Accord fixe");
}

TEST_F (InterfaceTick, ACommittedChordIsNotCommittedAgain)
{
    learnTriad();
    window.tick();
    setParameterById (harness.processor.getParameterState(), "mode", 0.0f);
    window.tick();
    EXPECT_EQ (choiceNameOf (harness.processor, "mode"), "Gamme");
}

TEST_F (InterfaceTick, PanicSilencesTheOutputAndShowsItsStatus)
{
    harness.noteOn (1, 60, 100);
    harness.run (64);
    content().getPanicButton().onClick();

    const auto out = harness.run (64);
    EXPECT_GE (countIf (out, &OutEvent::isNoteOff), 1);
    EXPECT_TRUE (std::any_of (out.begin(), out.end(), [] (const OutEvent& e) { return e.isController (123); }));
    EXPECT_TRUE (std::any_of (out.begin(), out.end(),
                              [] (const OutEvent& e) { return e.isController (64) && e.bytes[2] == 0; }));
    EXPECT_EQ (content().getPresetBar().getStatusText(), juce::String::fromUTF8 (u8"NOTES COUPÉES"));
    EXPECT_TRUE (content().getPresetBar().isStatusOk());
}

TEST_F (InterfaceTick, PanicShowsItsStatusWithNothingSounding)
{
    content().getPanicButton().onClick();
    EXPECT_EQ (content().getPresetBar().getStatusText(), juce::String::fromUTF8 (u8"NOTES COUPÉES"));
    EXPECT_TRUE (content().getPresetBar().isStatusOk());
}

TEST_F (InterfaceTick, ScalePanelRefreshesOnlyWhenStyleOrKeyChanged)
{
    window.tick();
    const auto start = content().getScaleRefreshCount();

    for (int i = 0; i < 5; ++i)
        window.tick();

    EXPECT_EQ (content().getScaleRefreshCount(), start) << "nothing changed";

    struct Case
    {
        const char* id;
        float value;
    };

    for (const auto c : { Case { "style", 2.0f }, Case { "root", 5.0f }, Case { "chordType", 3.0f } })
    {
        const auto before = content().getScaleRefreshCount();
        harness.set (c.id, c.value);
        window.tick();
        window.tick();
        const auto refreshes = content().getScaleRefreshCount() - before;
        EXPECT_EQ (refreshes, juce::String (c.id) == "chordType" ? 0 : 1) << c.id;
    }
}

TEST_F (InterfaceTick, WhileResultsShowACountedNoteRefreshesTheScalePanel)
{
    content().getAnalyseButton().onClick(); // starts a detection
    harness.run (64);                       // the audio thread resets the statistics
    window.tick();
    const auto before = content().getScaleRefreshCount();

    harness.noteOn (1, 62, 100);
    harness.run (64);
    window.tick();
    EXPECT_EQ (content().getScaleRefreshCount(), before + 1);
    window.tick();
    EXPECT_EQ (content().getScaleRefreshCount(), before + 1);
}

TEST_F (InterfaceTick, HoveredKnobFollowsThePointerBetweenFullRepaints)
{
    window.tickPastFullRepaint();
    auto& channel = knob ("outChannel");
    auto& level = knob ("previewLevel");

    window.sources.pointAt (&channel.getSlider());
    window.tick();
    EXPECT_EQ (content().getHoveredKnob(), &channel);

    window.sources.pointAt (&level); // the knob itself, not its slider
    window.tick();
    EXPECT_EQ (content().getHoveredKnob(), &level);

    window.sources.pointAt (&content().getTabSelector());
    window.tick();
    EXPECT_EQ (content().getHoveredKnob(), nullptr);

    window.sources.pointAt (&channel.getSlider());
    window.tick();
    window.sources.pointAt (nullptr);
    window.tick();
    EXPECT_EQ (content().getHoveredKnob(), nullptr);
}

// The pointer can be over something that is not inside the content (the resize corner, a tooltip, a
// menu, another plug-in's window): the search ends with no knob rather than walking off the top.
TEST_F (InterfaceTick, PointerOverSomethingOutsideTheContentHoversNoKnob)
{
    window.tickPastFullRepaint();
    juce::Component outsider;
    juce::Component child;
    outsider.addAndMakeVisible (child);
    window.sources.underPointer = &child;
    window.sources.pointerOver = true;
    window.tick();
    EXPECT_EQ (content().getHoveredKnob(), nullptr);

    // A knob of another open window is not this window's.
    ProcessorHarness otherHarness;
    OpenWindow other { otherHarness };
    auto* otherKnob = other.content->findChildWithID ("outChannel");
    ASSERT_NE (otherKnob, nullptr);
    window.sources.underPointer = otherKnob;
    window.tick();
    EXPECT_EQ (content().getHoveredKnob(), nullptr);
}

TEST_F (InterfaceTick, VoicingTabShowsTheVoicingViewAndHidesTheLearnBox)
{
    EXPECT_TRUE (content().getLearnBox().isVisible());
    EXPECT_FALSE (content().getVoicingView().isVisible());
    content().showTab (1);
    EXPECT_FALSE (content().getLearnBox().isVisible());
    EXPECT_TRUE (content().getVoicingView().isVisible());
    EXPECT_EQ (content().getCurrentTab(), 1);
}
} // namespace

namespace
{
// Holds the processor's state lock on its own thread the way a preset change does: random settings are
// drawn under the lock, and the first parameter gesture they begin waits there until released.
class StateLockHolder : private juce::AudioProcessorListener,
                        private juce::Thread
{
public:
    explicit StateLockHolder (MarivelAudioProcessor& p) : juce::Thread ("state lock holder"), processor (p)
    {
        processor.addListener (this);
        startThread();
    }

    ~StateLockHolder() override
    {
        release();
        stopThread (5000);
        processor.removeListener (this);
    }

    bool waitUntilHeld() { return held.wait (5000); }
    void release() { released.signal(); }
    // Whether the lock was held its whole span: something waited for it until it let go by itself.
    bool heldTillTimeout()
    {
        stopThread (5000);
        return timedOut;
    }

private:
    void run() override { processor.getPresetStore().randomisePreset(); }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override
    {
        if (! isThreadRunning() || juce::Thread::getCurrentThread() != this || holding)
            return;
        holding = true;
        held.signal();
        timedOut = ! released.wait (3000); // a tick that waits for the lock waits this long
    }

    MarivelAudioProcessor& processor;
    juce::WaitableEvent held, released;
    bool holding = false;
    bool timedOut = false;
};
} // namespace

// A tick that finds nothing changed reads only what is published lock-free: it goes on while another
// thread holds the state lock, and allocates nothing.
TEST_F (InterfaceTick, ATickWithNothingChangedTakesNoLockAndAllocatesNothing)
{
    window.settleViews();
    for (int i = 0; i < 20; ++i)
        window.tick();

    {
        AllocationScope scope;
        window.tick();
        EXPECT_EQ (scope.count(), 0);
    }

    StateLockHolder holder (harness.processor);
    ASSERT_TRUE (holder.waitUntilHeld());
    window.tick();
    holder.release();
    EXPECT_FALSE (holder.heldTillTimeout()) << "the tick waited for the state lock";
}

// The preset bar still follows a new preset name: the tick notices the change and reads it then.
TEST_F (InterfaceTick, APresetChangeMadeElsewhereReachesThePresetBar)
{
    window.tick();
    harness.processor.getPresetStore().loadFactoryPreset (1);
    window.tick();
    EXPECT_EQ (content().getPresetBar().getShownName(), harness.processor.getPresetStore().getPresetName());
    EXPECT_NE (content().getPresetBar().getShownName(), "Init");
}
