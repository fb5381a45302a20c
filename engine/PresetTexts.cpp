/*
 * Parses the pad and learned-shape text forms of a preset and writes a learned shape back as text.
 * Both parsers split at blanks through itemsOf, read each number with readSaturatingInt and clamp
 * it into its field's range, so bad text yields in-range values instead of failing. Items past the
 * eighth are ignored.
 */
#include "PresetTexts.h"

#include "ChoiceValues.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace marivel
{

namespace
{
constexpr int maxPads = 8;
constexpr int maxLearnedIntervals = 8;
constexpr ChordType defaultChordType = ChordType::Seventh;

struct ChordTypeCode
{
    const char* code;
    ChordType chordType;
};

// Short codes of the chord types, matched case-sensitively.
constexpr ChordTypeCode chordTypeCodes[] = {
    { "5", ChordType::Fifth },       { "t", ChordType::Triad },   { "s2", ChordType::Sus2 },
    { "s4", ChordType::Sus4 },       { "6", ChordType::Sixth },   { "7", ChordType::Seventh },
    { "9", ChordType::Ninth },       { "a9", ChordType::Add9 },   { "11", ChordType::Eleventh },
    { "13", ChordType::Thirteenth }, { "q", ChordType::Fourths }, { "c", ChordType::Cluster },
};

bool isWhiteSpace (char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isOnlyWhiteSpace (const std::string& s)
{
    return std::all_of (s.begin(), s.end(), isWhiteSpace);
}

std::vector<std::string> split (const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    for (;;)
    {
        const auto end = text.find (separator, start);
        // Adjacent separators, or one at either end, give empty pieces, so split always returns at
        // least one piece; parsePadItem relies on that when it reads fields[0].
        pieces.push_back (text.substr (start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return pieces;
        start = end + 1;
    }
}

// Splits at every blank and keeps only the pieces with something other than white space.
std::vector<std::string> itemsOf (const char* text)
{
    auto pieces = split (text, ' ');
    pieces.erase (std::remove_if (pieces.begin(), pieces.end(), isOnlyWhiteSpace), pieces.end());
    return pieces;
}

int clampInt (long long v, int lo, int hi)
{
    return static_cast<int> (std::clamp<long long> (v, lo, hi));
}

int8_t chordTypeForCode (const std::string& code)
{
    for (const auto& entry : chordTypeCodes)
        if (code == entry.code)
            return static_cast<int8_t> (toInt (entry.chordType));
    // An unknown or empty code gives the seventh chord type rather than rejecting the pad.
    return static_cast<int8_t> (toInt (defaultChordType));
}

PadSlot parsePadItem (const std::string& item)
{
    const auto fields = split (item, '/');
    PadSlot pad;
    // Degrees are written from 1, so "1" becomes 0 and "12" becomes 11. The 1 is subtracted after
    // widening to long long, so the smallest value read cannot overflow before the clamp.
    pad.degree =
        static_cast<int8_t> (clampInt (static_cast<long long> (readSaturatingInt (fields[0].c_str())) - 1, 0, 11));

    if (fields.size() > 1)
        pad.type = chordTypeForCode (fields[1]);

    if (fields.size() > 2)
        pad.inversion =
            static_cast<int8_t> (fields[2] == "a" ? toInt (Inversion::Auto)
                                                  : clampInt (readSaturatingInt (fields[2].c_str()),
                                                              toInt (Inversion::Root), toInt (Inversion::Third)));

    if (fields.size() > 3)
        pad.octave = static_cast<int8_t> (clampInt (readSaturatingInt (fields[3].c_str()), -2, 2));

    return pad;
}
} // namespace

PadSet parsePadsText (const char* text)
{
    PadSet pads;
    if (text == nullptr)
        return pads;

    const auto items = itemsOf (text);
    // Pads without an item keep their default.
    const int used = std::min (static_cast<int> (items.size()), maxPads);
    for (int i = 0; i < used; ++i)
        pads.pads[i] = parsePadItem (items[static_cast<size_t> (i)]);
    return pads;
}

LearnedShape parseLearnedText (const char* text)
{
    LearnedShape shape;
    if (text == nullptr)
        return shape;

    for (const auto& item : itemsOf (text))
    {
        if (shape.count >= maxLearnedIntervals)
            break;
        shape.intervals[shape.count++] = static_cast<uint8_t> (clampInt (readSaturatingInt (item.c_str()), 0, 127));
    }
    return shape;
}

std::string learnedShapeToText (const LearnedShape& shape)
{
    // Clamping the count keeps the loop inside intervals even for a shape with a bad count; count
    // 3 with 0, 3, 7 gives "0 3 7".
    const int count = std::clamp (shape.count, 0, maxLearnedIntervals);
    std::string text;
    for (int i = 0; i < count; ++i)
    {
        if (i > 0)
            text += ' ';
        text += std::to_string (shape.intervals[i]);
    }
    return text;
}

} // namespace marivel
