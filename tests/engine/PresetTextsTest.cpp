/*
 * Checks the text readers and writer for presets against expected values. readSaturatingInt reads
 * one integer, clamping overflow to the int limits instead of wrapping. parsePadsText turns up to
 * eight blank-separated "degree/type/inversion/octave" items into pad slots, filling any missing
 * slot with a default. parseLearnedText reads up to eight intervals, and learnedShapeToText writes
 * a shape back out as text. Most tests are case tables, where a trace names the input that failed.
 */
#include "PresetTexts.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using marivel::LearnedShape;
using marivel::learnedShapeToText;
using marivel::PadSlot;
using marivel::parseLearnedText;
using marivel::parsePadsText;
using marivel::readSaturatingInt;

namespace
{
struct PadFields
{
    int degree;
    int type;
    int inversion;
    int octave;
};

// Type 5 is what the code "7" parses to, and inversion 4 is what "a" gives, so an empty slot
// behaves like an item "1/7/a/0".
constexpr PadFields defaultPad { 0, 5, 4, 0 };

void expectPad (const PadSlot& pad, const PadFields& expected)
{
    EXPECT_EQ (pad.degree, expected.degree);
    EXPECT_EQ (pad.type, expected.type);
    EXPECT_EQ (pad.inversion, expected.inversion);
    EXPECT_EQ (pad.octave, expected.octave);
}

void expectShape (const LearnedShape& shape, const std::vector<int>& intervals)
{
    // ASSERT returns from this helper when the counts differ, so the interval comparisons only run
    // once both lengths agree.
    ASSERT_EQ (shape.count, static_cast<int> (intervals.size()));
    for (size_t i = 0; i < intervals.size(); ++i)
        EXPECT_EQ (shape.intervals[i], intervals[i]) << "interval " << i;
}
} // namespace

TEST (ReadSaturatingInt, Cases)
{
    struct Case
    {
        const char* text;
        int expected;
    };
    // Reading skips leading blanks, takes one sign and then digits up to the first non-digit. A
    // sign with no digit after it gives 0. Long runs of digits clamp to INT_MAX or INT_MIN, but
    // leading zeros do not count toward overflow.
    const std::vector<Case> cases = {
        { "42", 42 },
        { "  \t-17xyz", -17 },
        { "+8", 8 },
        { "7/9", 7 },
        { "", 0 },
        { "abc", 0 },
        { "-", 0 },
        { "- 5", 0 },
        { "--5", 0 },
        { "2147483647", INT_MAX },
        { "2147483648", INT_MAX },
        { "99999999999999999999999", INT_MAX },
        { "-2147483648", INT_MIN },
        { "-99999999999999999999999", INT_MIN },
        { "000000000000000000000012", 12 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (readSaturatingInt (c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ (readSaturatingInt (nullptr), 0);
}

TEST (ParsePadsText, WarmCurrent)
{
    const auto pads = parsePadsText ("1/9 4/9 7/7 5/7 1/9 3/7 4/9 1/11");
    // For example, "4/9" gives degree 3, because degrees are 1-based, and type 6 from code "9",
    // with auto inversion and octave 0.
    const PadFields expected[8] = { { 0, 6, 4, 0 }, { 3, 6, 4, 0 }, { 6, 5, 4, 0 }, { 4, 5, 4, 0 },
                                    { 0, 6, 4, 0 }, { 2, 5, 4, 0 }, { 3, 6, 4, 0 }, { 0, 8, 4, 0 } };
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE (i);
        expectPad (pads.pads[i], expected[i]);
    }
}

TEST (ParsePadsText, FogBankUsesSuspendedChordsWithAutoInversion)
{
    const auto pads = parsePadsText ("1/s2 1/s4 6/s2 7/s4 1/s2 4/s2 3/s4 7/s2");
    const int types[8] = { 2, 3, 2, 3, 2, 2, 3, 2 };
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (pads.pads[i].type, types[i]);
        EXPECT_EQ (pads.pads[i].inversion, 4);
    }
}

TEST (ParsePadsText, SingleItemCases)
{
    struct Case
    {
        const char* item;
        PadFields expected;
    };
    // Degree clamps to 0..11, inversion to 0..3 and octave to -2..2. An unknown or missing type
    // code falls back to 5. An empty inversion field gives 0, while "a" gives auto (4). Fields
    // after the fourth are ignored.
    const std::vector<Case> cases = {
        { "0/7", { 0, 5, 4, 0 } },
        { "1/7", { 0, 5, 4, 0 } },
        { "13/7", { 11, 5, 4, 0 } },
        { "-4/7", { 0, 5, 4, 0 } },
        { "x/9", { 0, 6, 4, 0 } },
        { "2/S2", { 1, 5, 4, 0 } },
        { "2/zz", { 1, 5, 4, 0 } },
        { "2", { 1, 5, 4, 0 } },
        { "2//", { 1, 5, 0, 0 } },
        { "1/t/a", { 0, 1, 4, 0 } },
        { "1/t/2", { 0, 1, 2, 0 } },
        { "1/t/7", { 0, 1, 3, 0 } },
        { "1/t/4", { 0, 1, 3, 0 } },
        { "1/t/-1", { 0, 1, 0, 0 } },
        { "1/t/A", { 0, 1, 0, 0 } },
        { "1/c/a/3", { 0, 11, 4, 2 } },
        { "1/q/1/-1", { 0, 10, 1, -1 } },
        { "1/q/1/-9", { 0, 10, 1, -2 } },
        { "1/13/1/1/junk/more", { 0, 9, 1, 1 } },
        { "99999999999999999999/5/99999999999999999999/-99999999999999999999", { 11, 0, 3, -2 } },
        { "-99999999999999999999/a9", { 0, 7, 4, 0 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.item);
        const auto pads = parsePadsText (c.item);
        expectPad (pads.pads[0], c.expected);
        // A single item must fill only slot 0, so every later slot is checked against the default.
        for (int i = 1; i < 8; ++i)
            expectPad (pads.pads[i], defaultPad);
    }
}

TEST (ParsePadsText, EveryCodeMapsToItsChordType)
{
    const auto pads = parsePadsText ("1/5 1/t 1/s2 1/s4 1/6 1/7 1/9 1/a9");
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (pads.pads[i].type, i);
    const auto more = parsePadsText ("1/11 1/13 1/q 1/c");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (more.pads[i].type, 8 + i);
}

TEST (ParsePadsText, ItemCounts)
{
    // Only the first eight items are used, so the ninth item, "5/c", must not show up anywhere.
    const auto nine = parsePadsText ("2/t 2/t 2/t 2/t 2/t 2/t 2/t 2/t 5/c");
    for (const auto& pad : nine.pads)
        expectPad (pad, { 1, 1, 4, 0 });

    const auto three = parsePadsText ("  2/t   3/9 \t 4/c  ");
    expectPad (three.pads[0], { 1, 1, 4, 0 });
    expectPad (three.pads[1], { 2, 6, 4, 0 });
    expectPad (three.pads[2], { 3, 11, 4, 0 });
    for (int i = 3; i < 8; ++i)
        expectPad (three.pads[i], defaultPad);

    // Blank, empty and null text must all give eight default pads and must not fail.
    for (const char* text : { "       ", "", " \t \n ", static_cast<const char*> (nullptr) })
        for (const auto& pad : parsePadsText (text).pads)
            expectPad (pad, defaultPad);
}

TEST (ParseLearnedText, Cases)
{
    struct Case
    {
        const char* text;
        std::vector<int> intervals;
    };
    // Each token is clamped to 0..127, and a token that is not a number reads as 0. Tokens after
    // the eighth are dropped, and the order of the input is kept.
    const std::vector<Case> cases = {
        { "0 3 7 10", { 0, 3, 7, 10 } },
        { "0 1 2 3 4 5 6 7 8 9", { 0, 1, 2, 3, 4, 5, 6, 7 } },
        { "0 200", { 0, 127 } },
        { "0 -5", { 0, 0 } },
        { "7 0 4", { 7, 0, 4 } },
        { "0  4 x 7 300 -2 1 2 3 4", { 0, 4, 0, 7, 127, 0, 1, 2 } },
        { "  5  \t ", { 5 } },
        { "0 99999999999999999999", { 0, 127 } },
        { "", {} },
        { "   ", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        expectShape (parseLearnedText (c.text), c.intervals);
    }
    expectShape (parseLearnedText (nullptr), {});
}

TEST (LearnedShapeToText, JoinsWithSingleBlanksAndRoundTrips)
{
    EXPECT_EQ (learnedShapeToText (parseLearnedText ("0 3 7 10")), "0 3 7 10");
    EXPECT_EQ (learnedShapeToText (parseLearnedText ("  0   4  7 ")), "0 4 7");
    EXPECT_EQ (learnedShapeToText (LearnedShape {}), "");

    // A count above eight is written as eight, so the writer never reads past the interval array.
    LearnedShape overfull;
    overfull.count = 99;
    for (int i = 0; i < 8; ++i)
        overfull.intervals[i] = static_cast<uint8_t> (i);
    EXPECT_EQ (learnedShapeToText (overfull), "0 1 2 3 4 5 6 7");

    LearnedShape negative;
    // A negative count is treated as zero, so nothing is written.
    negative.count = -3;
    EXPECT_EQ (learnedShapeToText (negative), "");
}
