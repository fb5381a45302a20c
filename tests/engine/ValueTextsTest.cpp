/*
 * Checks the text forms of parameter values and the parsing of typed note names. Note names put
 * middle C at C3, so the octave is note / 12 - 2. Parsing accepts case, flats, sharps, spaces and
 * bare numbers. Note names clamp to 0..127, while bare numbers pass through and saturate at the
 * int limits.
 */
#include "ValueTexts.h"

#include <gtest/gtest.h>

#include <climits>

using marivel::decibelText;
using marivel::millisecondText;
using marivel::noteNameFromText;
using marivel::noteNameText;
using marivel::percentText;
using marivel::plusMinusText;
using marivel::signedIntText;
using marivel::twoDecimalText;

TEST (ValueTexts, TextsOfValues)
{
    EXPECT_EQ (noteNameText (60), "C3");
    EXPECT_EQ (noteNameText (0), "C-2");
    EXPECT_EQ (noteNameText (45), "A1");
    EXPECT_EQ (noteNameText (88), "E5");
    EXPECT_EQ (noteNameText (36), "C1");
    // 127 = 10 x 12 + 7, which is G in octave 10 - 2 = 8.
    EXPECT_EQ (noteNameText (127), "G8");
    EXPECT_EQ (signedIntText (3), "+3");
    EXPECT_EQ (signedIntText (0), "0");
    EXPECT_EQ (signedIntText (-12), "-12");
    EXPECT_EQ (millisecondText (0.0f), "0.0 ms");
    EXPECT_EQ (millisecondText (9.9f), "9.9 ms");
    // 9.96 rounds up to 10.0 but keeps its decimal, since only values from 10 up are shown as
    // whole milliseconds.
    EXPECT_EQ (millisecondText (9.96f), "10.0 ms");
    EXPECT_EQ (millisecondText (10.0f), "10 ms");
    EXPECT_EQ (millisecondText (12.3f), "12.3 ms");
    EXPECT_EQ (millisecondText (200.0f), "200 ms");
    EXPECT_EQ (plusMinusText (0.0f), "\xc2\xb1"
                                     "0");
    EXPECT_EQ (plusMinusText (12.0f), "\xc2\xb1"
                                      "12");
    EXPECT_EQ (plusMinusText (2.5f), "\xc2\xb1"
                                     "2"); // ties to even
    EXPECT_EQ (twoDecimalText (0.0f), "0.00");
    EXPECT_EQ (twoDecimalText (-0.35f), "-0.35");
    EXPECT_EQ (percentText (0.25f), "25 %");
    EXPECT_EQ (percentText (1.0f), "100 %");
    EXPECT_EQ (percentText (1.5f), "150 %");
    EXPECT_EQ (decibelText (-12.0f), "-12.0 dB");
    EXPECT_EQ (decibelText (0.0f), "0.0 dB");
}

// "G9" is (9 + 2) x 12 + 7 = 139, clamped to 127. "c#4" is 6 x 12 + 1 = 73. "E" with no octave
// gives 28, the value of octave 0. Bare numbers such as "200" and "-5" are not clamped, and
// over-long digit strings saturate.
TEST (ValueTexts, TypedNotesParse)
{
    struct Case
    {
        const char* text;
        int note;
    };
    const Case cases[] = {
        { "C3", 60 },
        { "c#4", 73 },
        { "Bb2", 58 },
        { "bb2", 58 },
        { "A1", 45 },
        { "G9", 127 },
        { "C-2", 0 },
        { "E", 28 },
        { "60", 60 },
        { "d#3", 63 },
        { "200", 200 },
        { "abc", 32 },
        { "-5", -5 },
        { "x", 0 },
        { "", 0 },
        { "  C3  ", 60 },
        { "C 3", 60 },
        { "Cb-9", 0 },
        { "99999999999999999999", INT_MAX },
        { "C99999999999999999999", 127 },
        { "C-99999999999999999999", 0 },
        { "-99999999999999999999", INT_MIN },
    };
    for (const auto& c : cases)
        EXPECT_EQ (noteNameFromText (c.text), c.note) << c.text;
}

// Every MIDI note must survive being printed and read back.
TEST (ValueTexts, NoteTextsReadBack)
{
    for (int note = 0; note < 128; ++note)
        EXPECT_EQ (noteNameFromText (noteNameText (note)), note);
}
