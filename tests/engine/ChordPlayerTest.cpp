#include "ChordPlayer.h"
#include "Xorshift32.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
ChordResult chordOf (std::vector<int> voiced, int bassNote = -1)
{
    ChordResult chord;
    chord.bassNote = bassNote;
    for (int note : voiced)
        chord.notes[chord.count++] = note;
    return chord;
}

std::vector<int> struckListIndexes (const PlayedChord& played)
{
    std::vector<int> indexes;
    for (int j = 0; j < played.count; ++j)
        indexes.push_back (played.struck[j].listIndex);
    return indexes;
}

float unitValue (uint32_t draw)
{
    return static_cast<float> (draw >> 8) * (1.0f / 16777216.0f);
}
} // namespace

TEST (ChordPlayer, ListsTheBassFirstThenTheVoicedNotes)
{
    struct Case
    {
        const char* name;
        ChordResult chord;
        std::vector<int> expected;
    };
    const Case cases[] = {
        { "no bass", chordOf ({ 60, 64, 67 }), { 60, 64, 67 } },
        { "bass", chordOf ({ 60, 64, 67 }, 48), { 48, 60, 64, 67 } },
        { "bass note 0", chordOf ({ 12, 16 }, 0), { 0, 12, 16 } },
        { "twelve voices and a bass",
          chordOf ({ 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61 }, 30),
          { 30, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        int32_t notes[PlayedChord::maxNotes];
        const int count = ChordPlayer::listNotes (c.chord, notes);
        EXPECT_EQ (std::vector<int> (notes, notes + count), c.expected);

        ChordPlayer player;
        const auto played = player.play (c.chord, StrumStyle {}, 100);
        EXPECT_EQ (std::vector<int> (played.notes, played.notes + played.count), c.expected);
    }
}

TEST (ChordPlayer, StrumDirectionsOrderTheStrikes)
{
    struct Case
    {
        const char* name;
        int strumDir;
        std::vector<std::vector<int>> orders; // list indexes struck, for chords played in turn
    };
    const Case cases[] = {
        { "up", 0, { { 0, 1, 2, 3 }, { 0, 1, 2, 3 } } },
        { "down", 1, { { 3, 2, 1, 0 }, { 3, 2, 1, 0 } } },
        { "alternate starts up", 2, { { 0, 1, 2, 3 }, { 3, 2, 1, 0 }, { 0, 1, 2, 3 } } },
        { "unknown plays up", 9, { { 0, 1, 2, 3 } } },
        { "negative plays up", -1, { { 0, 1, 2, 3 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ChordPlayer player;
        StrumStyle style;
        style.strumDir = c.strumDir;
        style.strumDelay = 10.0;
        for (const auto& order : c.orders)
        {
            const auto played = player.play (chordOf ({ 60, 64, 67 }, 48), style, 100);
            EXPECT_EQ (struckListIndexes (played), order);
            for (int j = 0; j < played.count; ++j)
            {
                EXPECT_EQ (played.struck[j].delay, 10.0 * j) << "the strum steps follow the strikes";
                EXPECT_EQ (played.struck[j].note, played.notes[played.struck[j].listIndex]);
            }
        }
    }
}

// The draws come in one order: the shuffle's from the top, then per strike the velocity's before the delay's.
TEST (ChordPlayer, RandomDrawsComeShuffleFirstThenVelocityThenDelayPerNote)
{
    StrumStyle style;
    style.strumDir = 3;
    style.strumDelay = 100.0;
    style.humanDelay = 480.0;
    style.humanVel = 10.0f;
    ChordPlayer player (777u);
    const auto played = player.play (chordOf ({ 60, 64, 67 }, 48), style, 100);

    uint32_t x = 777u;
    int order[4] = { 0, 1, 2, 3 };
    for (int i = 3; i >= 1; --i)
    {
        x = xorshift32 (x);
        std::swap (order[i], order[x % static_cast<uint32_t> (i + 1)]);
    }
    ASSERT_EQ (played.count, 4);
    for (int j = 0; j < 4; ++j)
    {
        SCOPED_TRACE (j);
        EXPECT_EQ (played.struck[j].listIndex, order[j]);
        x = xorshift32 (x);
        const float v = 100.0f + (2.0f * unitValue (x) - 1.0f) * 10.0f;
        EXPECT_EQ (played.struck[j].velocity, static_cast<int> (std::lround (v)));
        x = xorshift32 (x);
        EXPECT_EQ (played.struck[j].delay, j * 100.0 + unitValue (x) * 480.0);
    }
    EXPECT_EQ (player.nextRandom(), xorshift32 (x)) << "the state carries on to the next chord";
}

TEST (ChordPlayer, VelocitiesFollowTheModeTheCurveAndTheBalances)
{
    struct Case
    {
        const char* name;
        int velMode, velFixed;
        float velCurve, balBass, balMid, balTop;
        int velocity;
        std::vector<int> expected; // bass (or lowest), middle, middle, top
    };
    const int cubeRoot = static_cast<int> (std::lround (127.0 * std::cbrt (64.0 / 127.0)));
    const Case cases[] = {
        { "key", 0, 100, 0.0f, 1.0f, 1.0f, 1.0f, 64, { 64, 64, 64, 64 } },
        { "fixed", 1, 1, 0.0f, 1.0f, 1.0f, 1.0f, 127, { 1, 1, 1, 1 } },
        { "flat curve", 2, 100, 0.0f, 1.0f, 1.0f, 1.0f, 64, { 64, 64, 64, 64 } },
        { "raised curve", 2, 100, 1.0f, 1.0f, 1.0f, 1.0f, 64, { cubeRoot, cubeRoot, cubeRoot, cubeRoot } },
        { "balanced", 0, 100, 0.0f, 0.5f, 0.75f, 1.5f, 100, { 50, 75, 75, 127 } },
        { "balance never silences", 1, 2, 0.0f, 0.25f, 1.0f, 1.0f, 100, { 1, 2, 2, 2 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StrumStyle style;
        style.velMode = c.velMode;
        style.velFixed = c.velFixed;
        style.velCurve = c.velCurve;
        style.balBass = c.balBass;
        style.balMid = c.balMid;
        style.balTop = c.balTop;
        ChordPlayer player;
        const auto played = player.play (chordOf ({ 60, 64, 67 }, 48), style, c.velocity);
        ASSERT_EQ (played.count, 4);
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ (played.struck[j].velocity, c.expected[static_cast<size_t> (j)]) << "note " << j;
    }
}

TEST (ChordPlayer, KeepsTheVoicingWithoutTheBassAndTheRandomStateAcrossARestart)
{
    ChordPlayer player (5u);
    EXPECT_EQ (player.getPreviousVoicing().count, 0);
    player.play (chordOf ({ 60, 64, 67 }, 48), StrumStyle {}, 100);
    ASSERT_EQ (player.getPreviousVoicing().count, 3);
    EXPECT_EQ (player.getPreviousVoicing().notes[0], 60);
    EXPECT_EQ (player.getPreviousVoicing().notes[2], 67);

    player.forgetVoicing();
    EXPECT_EQ (player.getPreviousVoicing().count, 0);

    StrumStyle alternate;
    alternate.strumDir = 2;
    player.play (chordOf ({ 60, 64 }), alternate, 100); // the next alternating chord would go down
    player.restart();
    EXPECT_EQ (player.getPreviousVoicing().count, 0);
    EXPECT_EQ (struckListIndexes (player.play (chordOf ({ 60, 64 }), alternate, 100)), (std::vector<int> { 0, 1 }));
    EXPECT_EQ (player.nextRandom(), xorshift32 (5u)) << "no draw was taken, none was reset";

    ChordPlayer zero (0u); // a zero state would repeat 0 for ever
    EXPECT_NE (zero.nextRandom(), 0u);
}
