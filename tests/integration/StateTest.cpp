/*
 * Checks that the plugin's saved state round-trips through the host. Each test saves with
 * host().saveState, changes or resets the instance, restores, and then compares one of these:
 * parameter texts, the output channel, the note-offs a restore sends, or the bytes and playing of
 * a separately loaded instance.
 */
#include "HostFixture.h"

using PluginStateTest = HostFixture;

namespace
{
// One parameter change: id names the parameter, value is the text given to set, and shown is what
// getParameterText must report afterwards, which can differ, as "50" shown as "50 ms".
struct Setting
{
    const char* id;
    const char* value;
    const char* shown;
};

const Setting changedSettings[] = {
    { "strum", "50", "50 ms" }, { "root", "C", "C" },    { "scale", "Dorien", "Dorien" },
    { "outChannel", "7", "7" }, { "latch", "on", "On" }, { "lowNote", "C2", "C2" },
};
} // namespace

TEST_F (PluginStateTest, SavedStateRestoresEveryValue)
{
    // Taken before any change, so restoring it brings back the starting values.
    const auto initial = host().saveState();

    for (const auto& s : changedSettings)
        set (s.id, s.value);

    const auto saved = host().saveState();
    host().restoreState (initial);
    // Restoring the initial state must reset these values, so the final checks pass only if
    // restoring saved writes them back, not because they were never undone.
    EXPECT_EQ (host().getParameterText ("strum"), "0.0 ms");
    EXPECT_EQ (host().getParameterText ("outChannel"), "1");

    host().restoreState (saved);

    for (const auto& s : changedSettings)
        EXPECT_EQ (host().getParameterText (s.id), s.shown) << s.id;
}

TEST_F (PluginStateTest, RestoredStatePlays)
{
    set ("outChannel", "7");
    const auto saved = host().saveState();
    // Re-runs the fixture set-up between the save and the restore, so channel 7 has to come from
    // the restored state.
    SetUp();
    host().restoreState (saved);

    const auto result = play ({ at (0, juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100)),
                                at (1000, juce::MidiMessage::noteOff (1, 57)) });

    ASSERT_FALSE (result.midi.empty());

    // The input is on channel 1, so every output message on 7 shows that the restored outChannel
    // is in effect.
    for (const auto& timed : result.midi)
        EXPECT_EQ (timed.message.getChannel(), 7);
}

TEST_F (PluginStateTest, RestoreStopsSoundingChordsAtTheNextBlock)
{
    const auto saved = host().saveState();
    auto options = defaultOptions();
    options.lengthSamples = 2048;
    // A held note with no note-off: after 2048 samples its chord is still sounding.
    const auto sounding = play ({ at (0, juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100)) }, options);
    const auto chord = notesOf (noteOns (sounding.midi));
    ASSERT_GE (chord.size(), 2u) << describe (sounding.midi);
    // Nothing is released before the restore, so any note-off in the next render comes from the
    // restore.
    ASSERT_TRUE (noteOffs (sounding.midi).empty());

    host().restoreState (saved);
    const auto next = play ({}, options);

    // The next render, fed no input, must release exactly the held chord's notes.
    EXPECT_EQ (notesOf (noteOffs (next.midi)), chord) << describe (next.midi);

    // Each note-off must fall at sample 0, the very start of the first block after the restore.
    for (const auto& off : noteOffs (next.midi))
        EXPECT_EQ (off.samplePosition, 0);
}

TEST_F (PluginStateTest, FreshInstanceRestoresTheSameBytesAndPlaysTheSame)
{
    // Moves every listed parameter off its default; shown stays empty because these texts are
    // never checked.
    const Setting everything[] = {
        { "mode", "Touches blanches", "" },
        { "root", "F#", "" },
        { "scale", "Lydien", "" },
        { "outOfScale", "Ignorer", "" },
        { "chordType", "9", "" },
        { "blackKeys", "Mode parall\xc3\xa8le", "" },
        { "fixedShape", "m7", "" },
        { "style", "Mental", "" },
        { "padBase", "48", "" },
        { "inversion", "2", "" },
        { "spread", "Drop 2", "" },
        { "maxVoices", "6", "" },
        { "lowNote", "40", "" },
        { "highNote", "90", "" },
        { "bass", "-1 oct", "" },
        { "octave", "1", "" },
        { "transpose", "-3", "" },
        { "strum", "12.5", "" },
        { "strumDir", "Bas", "" },
        { "strumSyncRate", "1/16", "" },
        { "velMode", "Courbe", "" },
        { "velFixed", "90", "" },
        { "velCurve", "0.4", "" },
        { "balBass", "0.8", "" },
        { "balMid", "1.2", "" },
        { "balTop", "1.4", "" },
        { "durMode", "Fixe", "" },
        { "duration", "1/8", "" },
        { "outChannel", "5", "" },
        { "previewLevel", "-20", "" },
    };
    for (const auto& s : everything)
        set (s.id, juce::String::fromUTF8 (s.value));
    const auto saved = host().saveState();

    // A second instance, loaded on its own and prepared at the fixture's sample rate with
    // 4096-sample blocks and stereo output.
    HostSession fresh;
    ASSERT_TRUE (fresh.load (pluginBundle()).wasOk());
    fresh.prepare (sampleRate, 4096, juce::AudioChannelSet::stereo());
    fresh.restoreState (saved);
    const auto savedAgain = fresh.saveState();
    // Saving straight after the restore must give back exactly the saved bytes.
    EXPECT_TRUE (saved == savedAgain);

    const std::vector<juce::MidiMessage> phrase { at (0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)),
                                                  at (7000, juce::MidiMessage::noteOn (1, 66, (juce::uint8) 90)),
                                                  at (20000, juce::MidiMessage::noteOn (1, 61, (juce::uint8) 80)) };
    const auto here = play (phrase);
    // renderSequence takes a MidiMessageSequence, built here from the same three notes that play
    // receives.
    const auto there = renderSequence (
        fresh,
        [&] {
        juce::MidiMessageSequence sequence;
        for (const auto& m : phrase)
            sequence.addEvent (m);
        return sequence;
        }(),
        defaultOptions());
    ASSERT_FALSE (here.midi.empty());
    // Both instances must give the same MIDI timeline for the phrase.
    EXPECT_EQ (timeline (here.midi), timeline (there.midi)) << describe (here.midi) << "\n" << describe (there.midi);
}
