/*
 * Checks the preview synthesiser by rendering MIDI through the host fixture and measuring the
 * audio that comes back. Each test first sets parameters, mostly through setSingleNotes, then
 * plays timed note events and checks pitch, level, stereo balance, release and numeric range. The
 * helpers in the anonymous namespace do the measuring. A test that renders twice re-runs SetUp
 * between the renders and applies its settings again.
 */
#include "HostFixture.h"

#include <cmath>

// The preview synthesiser heard through a host: the chords on the "Output" bus.
using PluginPreviewTest = HostFixture;

namespace
{
// Note-on on channel 1 at the given sample, with velocity 127 unless another is given.
juce::MidiMessage on (juce::int64 sample, int note, int velocity = 127)
{
    return at (sample, juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity));
}
juce::MidiMessage off (juce::int64 sample, int note)
{
    return at (sample, juce::MidiMessage::noteOff (1, note));
}

// A note range of a single note keeps only the played pitch class: each key sounds one note.
void setSingleNotes (int note)
{
    HostFixture::set ("mode", "Accord fixe");
    HostFixture::set ("fixedShape", "Majeur");
    HostFixture::set ("inversion", "0");
    HostFixture::set ("lowNote", juce::String (note));
    HostFixture::set ("highNote", juce::String (note));
    HostFixture::set ("preview", "On");
}

// RMS over length samples from start, trimmed at the buffer's end: with 36000 samples, start 24000
// and length 24000 measure only the last 12000.
float rms (const juce::AudioBuffer<float>& audio, int channel, int start, int length)
{
    return audio.getRMSLevel (channel, start, juce::jmin (length, audio.getNumSamples() - start));
}

// Returns false as soon as any sample on any channel is NaN or infinite.
bool allFinite (const juce::AudioBuffer<float>& audio)
{
    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (! std::isfinite (audio.getSample (c, i)))
                return false;
    return true;
}

// Rising zero crossings per second of one channel over a stretch.
double frequencyOf (const juce::AudioBuffer<float>& audio, int channel, int start, int length, double rate)
{
    // Counts steps from below zero to zero or above: 440 Hz over 24000 samples at 48000 Hz gives
    // about 220 crossings, and 220 × 48000 / 24000 = 440.
    int crossings = 0;
    for (int i = start + 1; i < start + length; ++i)
        if (audio.getSample (channel, i - 1) < 0.0f && audio.getSample (channel, i) >= 0.0f)
            ++crossings;
    return crossings * rate / length;
}
} // namespace

// Preview stays at its default here: the chord MIDI must still come out, yet every sample on every
// channel must be exactly zero.
TEST_F (PluginPreviewTest, OffIsSilent)
{
    const auto result = play ({ on (0, 57), off (24000, 57) });
    ASSERT_FALSE (result.midi.empty());
    EXPECT_EQ (result.audio.getMagnitude (0, result.audio.getNumSamples()), 0.0f);
}

TEST_F (PluginPreviewTest, ANoteSoundsAtItsPitchAndLevelThenEnds)
{
    setSingleNotes (69); // A3 in this system's names: 440 Hz
    auto options = defaultOptions();
    options.lengthSamples = 48000 * 3;
    // The render lasts three seconds: the note holds for the first second, which leaves two
    // seconds to check the release.
    const auto result = play ({ on (0, 69), off (48000, 69) }, options);
    ASSERT_EQ (noteOns (result.midi).size(), 1u) << describe (result.midi);
    // Pitch is read from samples 12000 to 36000, the middle of the held note, away from its attack
    // and its release.
    EXPECT_NEAR (frequencyOf (result.audio, 0, 12000, 24000, sampleRate), 440.0, 2.0);
    // Sustain 0.55 x velocity gain 1 x level -12 dB x 0.22, through the soft clipper; nine semitones
    // above middle C the note sits right of centre, the sides in the ratio tan (0.625 x pi / 2).
    const float level = rms (result.audio, 0, 24000, 12000);
    EXPECT_GT (level, 0.01f);
    EXPECT_LT (level, 0.05f);
    // Right over left must match tan (0.625 × π / 2) ≈ 1.50 to within 0.01.
    EXPECT_NEAR (rms (result.audio, 1, 24000, 12000) / level, std::tan (0.625 * juce::MathConstants<double>::halfPi),
                 0.01);
    // The release tail has faded out a second and a half after the note-off.
    EXPECT_LT (result.audio.getMagnitude (0, 48000 + 72000, 48000 * 3 - 120000), 0.0005f);
    EXPECT_TRUE (allFinite (result.audio));
}

TEST_F (PluginPreviewTest, LevelFollowsThePreviewLevel)
{
    setSingleNotes (69);
    auto options = defaultOptions();
    options.lengthSamples = 36000;
    // No note-off is sent, so the note is still sustaining while samples 24000 to 36000 are
    // measured.
    const auto loud = rms (play ({ on (0, 69) }, options).audio, 0, 24000, 12000);
    // Re-runs the fixture set-up before the second render, which is why the parameters are set
    // again.
    SetUp();
    setSingleNotes (69);
    set ("previewLevel", "-24");
    const auto soft = rms (play ({ on (0, 69) }, options).audio, 0, 24000, 12000);
    // At a preview level of -24, the RMS must sit 12 dB below the first render, to within 0.5 dB.
    EXPECT_NEAR (20.0 * std::log10 (soft / loud), -12.0, 0.5);
}

TEST_F (PluginPreviewTest, AllNotesOffControllerReleasesEveryVoice)
{
    setSingleNotes (60);
    // Widens the range to all of 0–127 after setSingleNotes narrowed it to one note.
    set ("lowNote", "0");
    set ("highNote", "127");
    auto options = defaultOptions();
    options.lengthSamples = 48000 * 3;
    // An all-notes-off on channel 1 at half a second takes the place of a note-off for note 60.
    const auto result = play ({ on (0, 60), at (24000, juce::MidiMessage::allNotesOff (1)) }, options);
    EXPECT_GT (rms (result.audio, 0, 12000, 12000), 0.01f);
    // From 120000, two seconds after the controller, to the end, channel 0 must stay below 0.0005.
    EXPECT_LT (result.audio.getMagnitude (0, 24000 + 96000, 48000 * 3 - 120000), 0.0005f);
}

TEST_F (PluginPreviewTest, SeventeenNotesStayFiniteAndWithinFullScale)
{
    setSingleNotes (60);
    set ("lowNote", "0");
    set ("highNote", "127");
    // Level 0 is the highest preview level these tests set, so the full-scale bound below is
    // checked at its loudest.
    set ("previewLevel", "0");
    std::vector<juce::MidiMessage> events;
    for (int k = 0; k < 17; ++k)
        events.push_back (on (k * 100, 30 + 4 * k));
    auto options = defaultOptions();
    options.lengthSamples = 48000;
    const auto result = play (events, options);
    EXPECT_TRUE (allFinite (result.audio));
    // The peak over every channel must stay at or below 1.0 and also exceed 0.1, so a silent
    // render cannot pass.
    EXPECT_LE (result.audio.getMagnitude (0, result.audio.getNumSamples()), 1.0f);
    EXPECT_GT (result.audio.getMagnitude (0, result.audio.getNumSamples()), 0.1f);
}

TEST_F (PluginPreviewTest, EveryRateBlockSizeAndLayoutStaysFinite)
{
    // 2 rates × 3 block sizes × 2 layouts make 12 renders; 333 leaves a partial last block at both
    // rates, and 1 renders sample by sample.
    for (const double rate : { 44100.0, 96000.0 })
        for (const int block : { 1, 333, 4096 })
            for (const auto& layout : { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono() })
            {
                // Labels any failure with its rate, block size and layout.
                SCOPED_TRACE (juce::String (rate) + " Hz, block " + juce::String (block) + ", "
                              + layout.getDescription());
                SetUp();
                setSingleNotes (60);
                set ("lowNote", "0");
                set ("highNote", "127");
                set ("previewLevel", "0");
                auto options = defaultOptions();
                options.sampleRate = rate;
                options.blockSizes = { block };
                options.outputLayout = layout;
                // Half a second: 22050 samples at 44100 Hz, 48000 at 96000 Hz.
                options.lengthSamples = (juce::int64) (rate / 2);
                // A low note and a high note start 10 samples apart; only the low one gets a
                // note-off, at 9000.
                const auto result = play ({ on (0, 40), on (10, 100), off (9000, 40) }, options);
                EXPECT_TRUE (allFinite (result.audio));
                EXPECT_LE (result.audio.getMagnitude (0, result.audio.getNumSamples()), 1.0f);
                EXPECT_GT (result.audio.getMagnitude (0, result.audio.getNumSamples()), 0.01f);
            }
}
