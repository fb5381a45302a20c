/*
 * Drives the plugin's processor through a harness that queues note, controller and UI events into
 * blocks and collects what comes out, checking chord output, channel remapping, panic and
 * transport stops, bypass, the last-chord snapshot, the note masks, bus layouts and audio preview.
 * Google Test builds a fresh fixture for each test, so parameters set with h.set and notes left
 * sounding carry over only between blocks of the same test. The last three tests wrap processBlock
 * in an AllocationScope and expect zero allocations, even when the output grows past a buffer of
 * the VST3 wrapper's size.
 */
#include "AllocationCounter.h"
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
struct ProcessorTest : ::testing::Test
{
    ProcessorHarness h;

    // Sends a note-on on channel 1 at velocity 100 and sample offset 10, then runs one 512-sample
    // block and returns all of its output.
    std::vector<OutEvent> strikeChord (int note = 57)
    {
        h.noteOn (1, note, 100, 10);
        return h.run (512);
    }
};

// Turns an int list into the byte vector that OutEvent::bytes is compared with; the cast keeps
// only the low 8 bits of each value.
std::vector<uint8_t> bytes (std::initializer_list<int> values)
{
    std::vector<uint8_t> b;
    for (int v : values)
        b.push_back ((uint8_t) v);
    return b;
}
} // namespace

TEST_F (ProcessorTest, NoteBecomesChordAndNeverEchoes)
{
    const auto out = strikeChord (57); // A2 in A minor, "7": A C E G
    const auto notes = notesOn (out);
    // A chord here has at least three notes, not just the played key.
    ASSERT_GE (notes.size(), 3u);
    // Every chord note keeps the input's channel 1 and its sample offset 10.
    for (const auto& e : out)
    {
        EXPECT_EQ (e.channel(), 1);
        EXPECT_EQ (e.offset, 10);
    }
    EXPECT_EQ (h.processor.readLastChord().inputNote, 57);
    // The first chord published gets serial 1.
    EXPECT_EQ (h.processor.readLastChord().serial, 1u);
}

// What a view read stays what it read, however many chords the audio thread publishes and
// however often other views read after it.
TEST_F (ProcessorTest, LastChordReadIsTheReadersOwnCopy)
{
    strikeChord (57);
    // Held by reference: the checks below require that later chords and later reads never
    // overwrite what this reference sees.
    const auto& first = h.processor.readLastChord();
    ASSERT_EQ (first.serial, 1u);
    for (int note : { 60, 62, 64, 65, 67 })
    {
        strikeChord (note);
        h.processor.readLastChord();
    }
    EXPECT_EQ (first.serial, 1u);
    EXPECT_EQ (first.inputNote, 57);
}

TEST_F (ProcessorTest, ChannelMessagesLeaveOnTheOutputChannel)
{
    // With outChannel 10, every channel message's low status nibble becomes 9. For example, a
    // program change on channel 3 has status 0xc2 and leaves as 0xc9.
    h.set ("outChannel", 10);
    h.add (juce::MidiMessage::programChange (3, 5), 7);
    h.add (juce::MidiMessage::controllerEvent (2, 1, 64), 8);
    h.add (juce::MidiMessage::pitchWheel (4, 9000), 9);
    h.add (juce::MidiMessage::channelPressureChange (5, 33), 10);
    // System exclusive and clock have no channel, so they must pass with their bytes unchanged.
    const uint8_t sysex[] = { 0xf0, 0x7d, 0x01, 0xf7 };
    h.add (juce::MidiMessage (sysex, 4), 11);
    h.add (juce::MidiMessage::midiClock(), 12);
    const auto out = h.run (64);
    ASSERT_EQ (out.size(), 6u);
    EXPECT_EQ (out[0].bytes, bytes ({ 0xc9, 5 }));
    EXPECT_EQ (out[1].bytes, bytes ({ 0xb9, 1, 64 }));
    // Pitch wheel 9000 splits into 7-bit halves: 9000 & 127 = 40 and 9000 >> 7 = 70.
    EXPECT_EQ (out[2].bytes, bytes ({ 0xe9, 9000 & 127, 9000 >> 7 }));
    EXPECT_EQ (out[3].bytes, bytes ({ 0xd9, 33 }));
    EXPECT_EQ (out[4].bytes, bytes ({ 0xf0, 0x7d, 0x01, 0xf7 }));
    EXPECT_EQ (out[5].bytes, bytes ({ 0xf8 }));
    // Order and offsets 7 to 12 are kept one to one.
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ (out[i].offset, 7 + (int) i);
}

TEST_F (ProcessorTest, EventBeyondTheBlockIsHandledAtItsLastSample)
{
    // Offset 1000 lies past a 64-sample block, so it is clamped to the last sample, 63.
    h.add (juce::MidiMessage::controllerEvent (1, 7, 1), 1000);
    const auto out = h.run (64);
    ASSERT_EQ (out.size(), 1u);
    EXPECT_EQ (out[0].offset, 63);
}

TEST_F (ProcessorTest, PanicEndsNotesThenSendsSustainAndAllNotesOff)
{
    const auto on = strikeChord();
    h.processor.requestPanic();
    const auto out = h.run (512);
    const int offs = countIf (out, &OutEvent::isNoteOff);
    EXPECT_EQ (offs, (int) notesOn (on).size());
    // Exactly one note-off per chord note, then two controllers: sustain (64) and then
    // all-notes-off (123), all at offset 0.
    ASSERT_EQ ((int) out.size(), offs + 2);
    EXPECT_TRUE (out[out.size() - 2].isController (64));
    EXPECT_TRUE (out.back().isController (123));
    for (const auto& e : out)
        EXPECT_EQ (e.offset, 0);
}

TEST_F (ProcessorTest, TransportStopSilencesWithoutControllers)
{
    // Only the change from playing to stopped between blocks silences the chord. It sends plain
    // note-offs and no controllers.
    h.playHead.playing = true;
    const auto on = strikeChord();
    h.playHead.playing = false;
    const auto out = h.run (512);
    EXPECT_EQ (countIf (out, &OutEvent::isNoteOff), (int) notesOn (on).size());
    EXPECT_EQ ((int) out.size(), countIf (out, &OutEvent::isNoteOff));
    EXPECT_TRUE (h.run (512).empty()); // starting or staying stopped does nothing more
}

TEST_F (ProcessorTest, ReleaseResourcesStopsNotesAtTheNextNormalBlock)
{
    const auto on = strikeChord();
    // releaseResources emits nothing by itself; the note-offs come out in the next ordinary block.
    h.processor.releaseResources();
    const auto out = h.run (256);
    EXPECT_EQ (countIf (out, &OutEvent::isNoteOff), (int) notesOn (on).size());
}

TEST_F (ProcessorTest, BypassStopsOnceAndLetsSingleNotesThrough)
{
    const auto on = strikeChord();
    h.set ("outChannel", 3);
    // A channel-2 note sent while bypassed passes through alone as key 64, moved to outChannel 3
    // and kept at offset 5.
    h.noteOn (2, 64, 90, 5);
    h.processor.pushUiNote (2, 100, true); // pads do nothing while bypassed
    // In the first bypassed block the earlier chord gets its note-offs and nothing is harmonised.
    auto out = h.run (512, true);
    EXPECT_EQ (countIf (out, &OutEvent::isNoteOff), (int) notesOn (on).size());
    ASSERT_EQ (notesOn (out), std::vector<int> { 64 });
    EXPECT_EQ (out.back().channel(), 3);
    EXPECT_EQ (out.back().offset, 5);

    // Its release also passes through as a single note-off.
    h.noteOff (2, 64, 3);
    out = h.run (512, true);
    ASSERT_EQ (out.size(), 1u);
    EXPECT_TRUE (out[0].isNoteOff());
    EXPECT_EQ (out[0].bytes[1], 64);

    // Leaving bypass stops everything once more; nothing is sounding now, so nothing comes out.
    EXPECT_TRUE (h.run (512).empty());
}

TEST_F (ProcessorTest, ZeroLengthBlocksLoseNothing)
{
    // A note and a panic land before a zero-length block, which can emit nothing. Both must wait
    // for the next real block rather than be lost.
    h.noteOn (1, 57, 100, 0);
    h.processor.requestPanic();
    EXPECT_TRUE (h.run (0).empty());
    auto out = h.run (64);
    EXPECT_FALSE (notesOn (out).empty());
    // The panic waited for a block that can deliver its controllers.
    ASSERT_GE (out.size(), 2u);
    EXPECT_TRUE (out[0].isController (64));
    EXPECT_TRUE (out[1].isController (123));

    // The controllers came first and the chord after them, so the panic did not swallow it.
    const auto chord = notesOn (out);
    // The chord's release also survives a zero-length block and ends every chord note.
    h.noteOff (1, 57, 0);
    EXPECT_TRUE (h.run (0).empty());
    out = h.run (64);
    EXPECT_EQ (countIf (out, &OutEvent::isNoteOff), (int) chord.size());
}

TEST_F (ProcessorTest, PadPressedAndReleasedBeforeABlockPlaysAndReleasesAtSampleZero)
{
    // Pad 0 is pressed and released (velocity 0) before any block runs. Both the chord and its
    // note-offs come out at sample 0, and the chord records pad 0 as input note 36.
    h.set ("mode", 0);
    h.processor.pushUiNote (0, 100, true);
    h.processor.pushUiNote (0, 0, true);
    const auto out = h.run (256);
    const auto ons = notesOn (out);
    ASSERT_FALSE (ons.empty());
    EXPECT_EQ (countIf (out, &OutEvent::isNoteOff), (int) ons.size());
    for (const auto& e : out)
        EXPECT_EQ (e.offset, 0);
    EXPECT_EQ (h.processor.readLastChord().padIndex, 0);
    EXPECT_EQ (h.processor.readLastChord().inputNote, 36);
}

TEST_F (ProcessorTest, ThreeHundredPressesDeliverTwoHundredFiftyFive)
{
    // Of 300 pad-less presses queued before a block, only 255 are accepted. After one block each
    // of them has published a chord, so the serial reaches 255.
    h.set ("maxVoices", 2);
    int accepted = 0;
    for (int i = 0; i < 300; ++i)
        accepted += h.processor.pushUiNote (40 + i % 40, 100, false) ? 1 : 0;
    EXPECT_EQ (accepted, 255);
    h.run (64);
    EXPECT_EQ (h.processor.readLastChord().serial, 255u);
}

TEST_F (ProcessorTest, PolyAftertouchReachesTheChordsSoundingNotes)
{
    // Poly aftertouch on key 57 fans out to every note of its chord, in note-on order, with the
    // same pressure and offset. Key 58 has no chord and yields nothing.
    const auto on = notesOn (strikeChord (57));
    h.add (juce::MidiMessage::aftertouchChange (1, 57, 70), 4);
    h.add (juce::MidiMessage::aftertouchChange (1, 58, 70), 5); // no chord on that key
    const auto out = h.run (64);
    ASSERT_EQ (out.size(), on.size());
    for (size_t i = 0; i < out.size(); ++i)
    {
        EXPECT_EQ (out[i].type(), 0xa0);
        EXPECT_EQ (out[i].bytes[1], on[i]);
        EXPECT_EQ (out[i].bytes[2], 70);
        EXPECT_EQ (out[i].offset, 4);
    }
}

TEST_F (ProcessorTest, NoPlayHeadMeansOneHundredTwentyBpmAndBadTempoToo)
{
    h.set ("strumSync", 1);
    h.set ("strumSyncRate", 6); // 1/16: a quarter beat
    // A NaN tempo is treated like a missing play head, and 120 bpm is used. A beat then lasts
    // 24000 samples at 48000 Hz, so the 1/16 strum step is 6000 samples.
    h.playHead.bpm = std::numeric_limits<double>::quiet_NaN();
    h.noteOn (1, 57, 100, 0);
    auto out = h.runSamples (48000, 512);
    std::vector<int64_t> times;
    for (const auto& e : out)
        if (e.isNoteOn())
            times.push_back (e.time);
    ASSERT_GE (times.size(), 2u);
    EXPECT_EQ (times[1] - times[0], 6000);
    EXPECT_DOUBLE_EQ (h.processor.getHostBpm(), 120.0);
}

TEST_F (ProcessorTest, HeldAndSoundingMasksFollowTheKeys)
{
    strikeChord (57);
    // Each mask is four 32-bit words covering keys 0 to 127. Key 57 is word 57 / 32 = 1, bit 57 %
    // 32 = 25. Held tracks input keys; sounding tracks output notes.
    uint32_t held[4], sounding[4];
    h.processor.getHeldNoteMask (held);
    h.processor.getSoundingNoteMask (sounding);
    EXPECT_NE (held[57 / 32] & (1u << (57 % 32)), 0u);
    EXPECT_NE (sounding[0] | sounding[1] | sounding[2] | sounding[3], 0u);
    h.noteOff (1, 57);
    h.run (64);
    h.processor.getHeldNoteMask (held);
    h.processor.getSoundingNoteMask (sounding);
    EXPECT_EQ (held[0] | held[1] | held[2] | held[3], 0u);
    EXPECT_EQ (sounding[0] | sounding[1] | sounding[2] | sounding[3], 0u);
}

TEST_F (ProcessorTest, BusLayouts)
{
    // Only mono or stereo output with no input bus is accepted; 5.1 output, or any input bus, is
    // refused.
    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_TRUE (h.processor.isBusesLayoutSupported (layout));
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    EXPECT_TRUE (h.processor.isBusesLayoutSupported (layout));
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::create5point1();
    EXPECT_FALSE (h.processor.isBusesLayoutSupported (layout));
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_FALSE (h.processor.isBusesLayoutSupported (layout));
    EXPECT_EQ (h.processor.getProgramName (0), "Init");
    EXPECT_EQ (h.processor.getName(), "Marivel");
}

TEST_F (ProcessorTest, PreviewSoundsOnlyWhenOn)
{
    // With preview off, a sounding chord leaves the audio silent. Switching it on makes a new note
    // audible, and switching it off silences the very next block.
    strikeChord();
    h.run (512);
    EXPECT_EQ (h.audio.getMagnitude (0, 512), 0.0f);
    h.set ("preview", 1);
    h.noteOn (1, 60, 100, 0);
    h.run (512);
    EXPECT_GT (h.audio.getMagnitude (0, 512), 0.001f);
    h.set ("preview", 0);
    h.run (512);
    EXPECT_EQ (h.audio.getMagnitude (0, 512), 0.0f);
}

TEST_F (ProcessorTest, AudioThreadAllocatesNothing)
{
    // Strum, humanising, preview and latch are switched on so that more of the processing runs
    // under the allocation count.
    h.set ("strum", 20);
    h.set ("humanTime", 5);
    h.set ("humanVel", 10);
    h.set ("preview", 1);
    h.set ("latch", 1);
    constexpr int blocks = 400;
    std::vector<juce::MidiBuffer> inputs (blocks);
    // A fixed seed of 7 makes the 400 blocks of 8 random note on/off pairs on random channels the
    // same on every run.
    std::mt19937 rng (7);
    for (int b = 0; b < blocks; ++b)
    {
        for (int k = 0; k < 8; ++k)
        {
            const int note = 30 + (int) (rng() % 70);
            inputs[(size_t) b].addEvent (juce::MidiMessage::noteOn (1 + (int) (rng() % 16), note, (juce::uint8) 90),
                                         (int) (rng() % 256));
            inputs[(size_t) b].addEvent (juce::MidiMessage::noteOff (1 + (int) (rng() % 16), note),
                                         (int) (rng() % 256));
        }
        inputs[(size_t) b].addEvent (juce::MidiMessage::controllerEvent (1, 1, 5), 3);
    }
    // Like the VST3 wrapper: one buffer of the wrapper's size, refilled with each block's input.
    juce::MidiBuffer host;
    // The host buffer is sized once, like the wrapper's, and refilled before each block. The
    // refill happens before the scope starts, so only the processor's own allocations are counted.
    host.ensureSize (vst3WrapperMidiBytes);
    juce::AudioBuffer<float> audio (2, 256);
    long count = 0;
    for (int b = 0; b < blocks; ++b)
    {
        host.clear();
        host.addEvents (inputs[(size_t) b], 0, -1, 0);
        // A panic goes in at blocks 0, 97, 194, 291 and 388; blocks 25, 75, 125 and so on run
        // bypassed.
        if (b % 97 == 0)
            h.processor.requestPanic();
        AllocationScope scope;
        if (b % 50 == 25)
            h.processor.processBlockBypassed (audio, host);
        else
            h.processor.processBlock (audio, host);
        count += scope.count();
    }
    EXPECT_EQ (count, 0);
}

// 16 chords released and 24 new 9-note chords struck in one block: far more output than the
// wrapper's buffer holds.
TEST_F (ProcessorTest, DenseBlockFitsTheHostsBufferWithoutAllocating)
{
    // Nine-note chords on 16 channels in a wide key range. The first block's 16 presses must yield
    // at least 16 * 8 = 128 note-ons.
    h.set ("chordType", 9);
    h.set ("maxVoices", 8);
    h.set ("bass", 1);
    h.set ("lowNote", 24);
    h.set ("highNote", 108);
    juce::MidiBuffer host;
    host.ensureSize (vst3WrapperMidiBytes);
    juce::AudioBuffer<float> audio (2, 512);
    for (int k = 0; k < 16; ++k)
        host.addEvent (juce::MidiMessage::noteOn (1 + k, 40 + k, (juce::uint8) 100), k);
    long count = 0;
    {
        AllocationScope scope;
        h.processor.processBlock (audio, host);
        count += scope.count();
    }
    ASSERT_GE (countIf (toEvents (host), &OutEvent::isNoteOn), 16 * 8);

    host.clear();
    for (int k = 0; k < 16; ++k)
        host.addEvent (juce::MidiMessage::noteOff (1 + k, 40 + k), 2 * k);
    // In the second block 16 releases and 24 new presses give at least 192 note-ons and 128
    // note-offs. The buffer ends larger than the wrapper's size, yet no allocation is counted in
    // either call.
    for (int k = 0; k < 24; ++k)
        host.addEvent (juce::MidiMessage::noteOn (1 + k % 16, 60 + k, (juce::uint8) 100), 40 + k);
    {
        AllocationScope scope;
        h.processor.processBlock (audio, host);
        count += scope.count();
    }
    EXPECT_EQ (count, 0);
    const auto out = toEvents (host);
    EXPECT_GE (countIf (out, &OutEvent::isNoteOn), 24 * 8);
    EXPECT_GE (countIf (out, &OutEvent::isNoteOff), 16 * 8);
    EXPECT_GT (host.data.size(), vst3WrapperMidiBytes);
}

TEST_F (ProcessorTest, WorstCaseBlockFitsTheReservedOutput)
{
    // Every slot holding a chord of fixed lengths, then a stop of everything in one block.
    h.set ("chordType", 9);
    h.set ("maxVoices", 8);
    // Fixed durations keep every chord sounding, while 32 blocks of 8 presses with a changing
    // output channel spread the notes over channels and keys.
    h.set ("durMode", 1);
    h.set ("duration", 9);
    h.set ("bass", 1);
    h.set ("lowNote", 0);
    h.set ("highNote", 127);
    for (int block = 0; block < 32; ++block)
    {
        h.set ("outChannel", (float) (1 + block % 16));
        for (int k = 0; k < 8; ++k)
            h.noteOn (1 + (block * 8 + k) % 16, 30 + (block * 8 + k) % 60, 100, k);
        h.run (64);
    }
    // A host prepares the processor again and hands it a buffer of the wrapper's size.
    h.processor.prepareToPlay (48000.0, 4096);
    juce::MidiBuffer midi;
    midi.ensureSize (vst3WrapperMidiBytes);
    juce::AudioBuffer<float> audio (2, 64);
    h.processor.requestPanic();
    long count = 0;
    {
        AllocationScope scope;
        h.processor.processBlock (audio, midi);
        count = scope.count();
    }
    EXPECT_EQ (count, 0);
    int offs = 0;
    for (const auto event : midi)
        offs += event.getMessage().isNoteOff() ? 1 : 0;
    EXPECT_GT (offs, 400);
    uint32_t sounding[4];
    h.processor.getSoundingNoteMask (sounding);
    EXPECT_EQ (sounding[0] | sounding[1] | sounding[2] | sounding[3], 0u);
}
