/*
 * Checks the list returned by getFactoryPresets against a literal table of names, categories,
 * tempos, pad texts and ordered parameter values. It then checks rules that hold for every preset:
 * each value names a known parameter once, four ids are never set, categories come in adjacent
 * pairs, and the description, pad and bass-line texts have the expected form. isParameterId scans
 * parameterIds by string contents, and ExpectedPreset holds one row of the literal table. The last
 * test shows that repeated calls return the same list object.
 */
#include "FactoryPresets.h"

#include "ParameterIds.h"
#include "PresetTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using marivel::getFactoryPresets;
using marivel::parameterIds;
using marivel::parsePadsText;

namespace
{
// Compares string contents with strcmp rather than pointers, so an equal id stored at another
// address still matches; an id absent from parameterIds gives false.
bool isParameterId (const char* id)
{
    for (const char* known : parameterIds)
        if (std::strcmp (known, id) == 0)
            return true;
    return false;
}

// One row of the expected table; values keeps the exact order the preset must list its parameters
// in, because they are compared index by index.
struct ExpectedPreset
{
    const char* name;
    const char* category;
    int bpm;
    std::vector<std::pair<const char*, float>> values;
    const char* pads;
};
} // namespace

TEST (FactoryPresets, SixPresetsWithTheirValuesInOrder)
{
    // Order matters at two levels: presets are matched by position and so are the values inside
    // each one, so reordering either here or in the presets fails even when the contents agree.
    const std::vector<ExpectedPreset> expected = {
        { "Warm Current",
          "DEEP & HOUSE",
          122,
          { { "mode", 0 },
            { "root", 2 },
            { "scale", 2 },
            { "chordType", 6 },
            { "style", 0 },
            { "inversion", 4 },
            { "spread", 1 },
            { "maxVoices", 5 },
            { "lowNote", 48 },
            { "highNote", 86 },
            { "strum", 15 },
            { "strumDir", 0 },
            { "humanTime", 4 },
            { "humanVel", 6 },
            { "balTop", 1.1f } },
          "1/9 4/9 7/7 5/7 1/9 3/7 4/9 1/11" },
        { "Lagoon Keys",
          "DEEP & HOUSE",
          120,
          { { "mode", 0 },
            { "root", 5 },
            { "scale", 0 },
            { "chordType", 5 },
            { "style", 0 },
            { "inversion", 4 },
            { "spread", 0 },
            { "maxVoices", 4 },
            { "bass", 1 },
            { "lowNote", 52 },
            { "highNote", 79 },
            { "humanTime", 3 },
            { "humanVel", 8 },
            { "balBass", 0.85f } },
          "2/7 5/7 1/7 6/7 4/7 3/7 2/9 5/7" },
        { "Dub Chamber",
          "HYPNOTIC & DUB",
          128,
          { { "mode", 0 },
            { "root", 0 },
            { "scale", 1 },
            { "chordType", 5 },
            { "style", 1 },
            { "inversion", 4 },
            { "spread", 0 },
            { "maxVoices", 4 },
            { "lowNote", 55 },
            { "highNote", 74 },
            { "durMode", 1 },
            { "duration", 6 },
            { "velMode", 1 },
            { "velFixed", 96 },
            { "humanTime", 2 } },
          "1/7 1/7 6/7 7/7 1/7 4/7 1/9 7/7" },
        { "Fog Bank",
          "HYPNOTIC & DUB",
          130,
          { { "mode", 1 },
            { "root", 9 },
            { "scale", 1 },
            { "chordType", 2 },
            { "blackKeys", 0 },
            { "style", 1 },
            { "inversion", 4 },
            { "spread", 1 },
            { "maxVoices", 4 },
            { "bass", 1 },
            { "lowNote", 50 },
            { "highNote", 84 },
            { "strum", 30 },
            { "strumDir", 0 },
            { "humanTime", 6 },
            { "humanVel", 5 } },
          "1/s2 1/s4 6/s2 7/s4 1/s2 4/s2 3/s4 7/s2" },
        { "Splash Stab",
          "TECH HOUSE & STABS",
          126,
          { { "mode", 0 },
            { "root", 5 },
            { "scale", 1 },
            { "chordType", 5 },
            { "style", 2 },
            { "inversion", 4 },
            { "spread", 0 },
            { "maxVoices", 4 },
            { "lowNote", 53 },
            { "highNote", 77 },
            { "durMode", 1 },
            { "duration", 2 },
            { "velMode", 2 },
            { "velCurve", 0.5f },
            { "balTop", 1.15f },
            { "humanTime", 2 } },
          "1/7 1/7 4/7 5/7 1/7 7/7 6/7 7/7" },
        { "Rave Tide",
          "TECH HOUSE & STABS",
          128,
          { { "mode", 2 },
            { "root", 9 },
            { "scale", 1 },
            { "fixedShape", 3 },
            { "style", 2 },
            { "inversion", 0 },
            { "spread", 0 },
            { "maxVoices", 4 },
            { "lowNote", 48 },
            { "highNote", 84 },
            { "durMode", 1 },
            { "duration", 5 },
            { "velMode", 1 },
            { "velFixed", 110 } },
          "1/7 6/7 4/7 5/7 1/7 6/7 3/7 7/7" },
    };

    const auto& presets = getFactoryPresets();
    // ASSERT rather than EXPECT, so the indexed loop below never reads past the end of presets
    // when the lengths differ.
    ASSERT_EQ (presets.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& p = presets[i];
        const auto& e = expected[i];
        // Tags every failure in this iteration with the preset name, which is easier to read than
        // the bare index.
        SCOPED_TRACE (e.name);
        EXPECT_STREQ (p.name, e.name);
        EXPECT_STREQ (p.category, e.category);
        EXPECT_EQ (p.bpm, e.bpm);
        EXPECT_STREQ (p.pads, e.pads);
        // Factory presets carry no learned shape, so learned must be a null pointer.
        EXPECT_EQ (p.learned, nullptr);
        // Asserted for the same reason as the preset count: the inner loop indexes p.values with
        // e's bounds.
        ASSERT_EQ (p.values.size(), e.values.size());
        for (size_t k = 0; k < e.values.size(); ++k)
        {
            EXPECT_STREQ (p.values[k].id, e.values[k].first);
            // EXPECT_FLOAT_EQ allows a few ULPs, so float literals such as 1.1f compare as stored;
            // the streamed id names the failing parameter.
            EXPECT_FLOAT_EQ (p.values[k].value, e.values[k].second) << e.values[k].first;
        }
    }
}

TEST (FactoryPresets, EveryValueNamesAParameterOnce)
{
    for (const auto& preset : getFactoryPresets())
    {
        SCOPED_TRACE (preset.name);
        for (size_t k = 0; k < preset.values.size(); ++k)
        {
            // Every value id must be listed in parameterIds.
            EXPECT_TRUE (isParameterId (preset.values[k].id)) << preset.values[k].id;
            // Each pair k < m is compared once, so n values cost n(n-1)/2 checks, e.g. 15 values
            // give 105, and each duplicated pair fails once.
            for (size_t m = k + 1; m < preset.values.size(); ++m)
                EXPECT_STRNE (preset.values[k].id, preset.values[m].id);
        }
    }
}

TEST (FactoryPresets, KeptParametersAreNeverSet)
{
    for (const auto& preset : getFactoryPresets())
        for (const auto& v : preset.values)
            for (const char* kept : { "outChannel", "preview", "previewLevel", "padBase" })
                EXPECT_STRNE (v.id, kept) << preset.name;
}

TEST (FactoryPresets, CategoriesAreAdjacentPairs)
{
    const auto& presets = getFactoryPresets();
    // The pairing loop reads presets[i + 1] while stepping by two, which needs an even count; six
    // is asserted first so that read stays in bounds.
    ASSERT_EQ (presets.size(), 6u);
    for (size_t i = 0; i < presets.size(); i += 2)
    {
        // Within a pair the categories match, and they differ from the next pair's. For example, i
        // = 0 compares presets 0 and 1 for equality and presets 0 and 2 for difference. The last
        // pair has no next pair, which is why the bound is checked.
        EXPECT_STREQ (presets[i].category, presets[i + 1].category);
        if (i + 2 < presets.size())
        {
            EXPECT_STRNE (presets[i].category, presets[i + 2].category);
        }
    }
}

TEST (FactoryPresets, TextsAreWellFormed)
{
    for (const auto& preset : getFactoryPresets())
    {
        SCOPED_TRACE (preset.name);
        // Every preset needs a non-empty description.
        EXPECT_GT (std::strlen (preset.description), 0u);

        // Eight pad items, each "degree/code" with a known code, so nothing falls back silently.
        const auto pads = parsePadsText (preset.pads);
        const std::string padsText = preset.pads;
        // Items are counted as spaces plus one, so the text must be single-spaced with no leading
        // or trailing space; "1/7 1/7 6/7 7/7 1/7 4/7 1/9 7/7" has seven spaces and gives 8.
        int items = 1;
        for (char c : padsText)
            items += c == ' ' ? 1 : 0;
        EXPECT_EQ (items, 8);
        // Checks each parsed pad rather than the raw text: every degree must be at most 6 and
        // every inversion 4.
        for (const auto& pad : pads.pads)
        {
            EXPECT_LE (pad.degree, 6);
            EXPECT_EQ (pad.inversion, 4);
        }

        // Bass line items: note name with octave, then two numbers, colon-separated.
        const std::string bass = preset.bassLine;
        // Splits on single spaces. An empty bassLine skips the loop entirely.
        size_t start = 0;
        while (start < bass.size())
        {
            // find returns npos when no space follows, and std::min turns that into the string
            // end, so the last item runs to the end.
            const size_t end = std::min (bass.find (' ', start), bass.size());
            const std::string item = bass.substr (start, end - start);
            // Each item needs exactly two colons and must start with a capital letter from A to G.
            EXPECT_EQ (std::count (item.begin(), item.end(), ':'), 2) << item;
            EXPECT_TRUE (item[0] >= 'A' && item[0] <= 'G') << item;
            // Steps past the space; after the last item start becomes size + 1, which ends the
            // loop.
            start = end + 1;
        }
    }
}

TEST (FactoryPresets, FogBankPadsAreSuspended)
{
    // Takes Fog Bank by index 3 and asserts its name, so a reordered list fails here instead of
    // testing the wrong preset.
    const auto& fog = getFactoryPresets()[3];
    ASSERT_STREQ (fog.name, "Fog Bank");
    const auto pads = parsePadsText (fog.pads);
    for (const auto& pad : pads.pads)
    {
        // Every pad of this preset must parse to type 2 or 3, each with inversion 4.
        EXPECT_TRUE (pad.type == 2 || pad.type == 3);
        EXPECT_EQ (pad.inversion, 4);
    }
}

TEST (FactoryPresets, ListIsBuiltOnce)
{
    // Equal addresses show that both calls return the same object rather than a freshly built
    // list.
    EXPECT_EQ (&getFactoryPresets(), &getFactoryPresets());
}
