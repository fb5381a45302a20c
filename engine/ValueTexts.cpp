/*
 * Formats parameter values as display strings through a fixed snprintf buffer and parses typed
 * note names back into MIDI notes. A typed name is a letter, an optional sharp or flat, and a
 * signed octave, and the result is clamped to 0..127.
 */
#include "ValueTexts.h"

#include "HarmonyTables.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>

namespace marivel
{

namespace
{
std::string format (const char* pattern, double value)
{
    // The 64-byte buffer bounds every format, and longer output is cut off rather than
    // overflowing.
    char buffer[64];
    std::snprintf (buffer, sizeof (buffer), pattern, value);
    return buffer;
}

std::string trim (const std::string& text)
{
    size_t start = 0, end = text.size();
    while (start < end && std::isspace (static_cast<unsigned char> (text[start])))
        ++start;
    while (end > start && std::isspace (static_cast<unsigned char> (text[end - 1])))
        --end;
    return text.substr (start, end - start);
}

int semitoneOfLetter (char upper)
{
    // The table is indexed by the letter minus 'A', so callers must pass an upper-case A..G.
    static const int semitones[7] = { 9, 11, 0, 2, 4, 5, 7 }; // A..G
    return semitones[upper - 'A'];
}

int clampNote (long long value)
{
    return static_cast<int> (value < 0 ? 0 : (value > 127 ? 127 : value));
}
} // namespace

std::string noteNameText (int note)
{
    // With floorDiv, note 0 reads C-2 and note 60 reads C3.
    return std::string (sharpNoteNames[pitchClass (note)]) + std::to_string (floorDiv (note, 12) - 2);
}

std::string signedIntText (int value)
{
    return value > 0 ? "+" + std::to_string (value) : std::to_string (value);
}

std::string millisecondText (float value)
{
    return format (value < 10.0f ? "%.1f" : "%g", value) + " ms";
}

std::string plusMinusText (float value)
{
    return "\xc2\xb1" + format ("%.0f", std::nearbyint (value));
}

std::string twoDecimalText (float value)
{
    return format ("%.2f", value);
}

std::string percentText (float value)
{
    return format ("%.0f", std::nearbyint (value * 100.0)) + " %";
}

std::string decibelText (float value)
{
    return format ("%.1f", value) + " dB";
}

int noteNameFromText (const std::string& typed)
{
    const std::string text = trim (typed);
    // Text made only of digits, including empty text, reads as a note number. This also keeps
    // text[0] below from being read on an empty string.
    if (text.find_first_not_of ("0123456789") == std::string::npos)
        return readSaturatingInt (text.c_str());

    const char letter = static_cast<char> (std::toupper (static_cast<unsigned char> (text[0])));
    // Text that is neither digits nor a note letter, such as "-5", falls back to a signed integer
    // read.
    if (letter < 'A' || letter > 'G')
        return readSaturatingInt (text.c_str());

    int semitone = semitoneOfLetter (letter);
    size_t rest = 1;
    if (text.size() > 1 && (text[1] == '#' || text[1] == 'b' || text[1] == 'B'))
    {
        semitone += text[1] == '#' ? 1 : -1;
        rest = 2;
    }
    // The octave is widened so that 12 times a saturated octave cannot overflow. For example, c#4
    // gives 1 + 48 + 24 = 73, and Bb2 gives 10 + 24 + 24 = 58.
    const long long octave = readSaturatingInt (text.c_str() + rest);
    return clampNote (semitone + 12 * octave + 24);
}

} // namespace marivel
