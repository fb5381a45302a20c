/*
 * Tests the processor's preset store under temporary Documents and Music folders: saving, listing
 * and loading user presets; loading factory presets by index; finding them again from host state
 * by name and bank; rolling random settings and pads from a seed; and cleaning typed and on-disk
 * names. The fixture holds one processor and its store and reads parameters as plain values.
 * Snapshot captures every parameter, the pads, the learned shape, the name, the bank and the
 * factory index. Tests that expect a refusal compare snapshots taken before and after, so a failed
 * save or load must leave all of these untouched.
 */
#include "FactoryPresets.h"
#include "HarmonyTables.h"
#include "PlatformGuards.h"
#include "PluginProcessor.h"
#include "PresetStore.h"
#include "PresetTexts.h"
#include "Progression.h"
#include "SameRecords.h"
#include "TempUserFolders.h"
#include "Utf8Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <vector>

using marivel::generateProgression;
using marivel::getFactoryPresets;
using marivel::LearnedShape;
using marivel::PadSet;
using marivel::parseLearnedText;
using marivel::parsePadsText;
using marivel::styleScales;

namespace
{
struct PresetStoreTest : ::testing::Test
{
    // Members are built in declaration order, so the temporary folders exist before the processor
    // is built and are destroyed after it.
    TempUserFolders folders;
    MarivelAudioProcessor processor;
    // A reference into processor. It is valid only because processor is declared above it and so
    // is initialised first.
    PresetStore& store = processor.getPresetStore();

    // The plain value in the parameter's own units, not the normalised one.
    float value (const char* id) { return processor.getParameterState().getRawParameterValue (id)->load(); }
    void set (const char* id, float v) { setParameterById (processor.getParameterState(), id, v); }

    float defaultOf (const juce::String& id)
    {
        auto* p = processor.getParameterState().getParameter (id);
        // The stored default is normalised, so it goes back through the range to give plain units.
        return p->convertFrom0to1 (p->getDefaultValue());
    }

    // The expected presets folder under the test's Documents folder. Tests compare against this
    // fixed path instead of asking the store where it writes.
    juce::File presetFolder() const { return folders.documents.getChildFile ("KESTROV Rizovuz/Marivel/Presets"); }

    // Everything a failed operation must leave as it was.
    struct Snapshot
    {
        // Keyed by parameter ID. Map equality compares every entry, so any changed value or
        // missing ID makes two snapshots differ.
        std::map<juce::String, float> values;
        PadSet pads;
        LearnedShape learned;
        juce::String name, bank;
        int factoryIndex;

        // Pads and learned shapes are compared through samePads and sameLearned; every other field
        // with ==.
        bool operator== (const Snapshot& o) const
        {
            return values == o.values && samePads (pads, o.pads) && sameLearned (learned, o.learned) && name == o.name
                && bank == o.bank && factoryIndex == o.factoryIndex;
        }
    };

    Snapshot snapshot()
    {
        Snapshot s;
        for (auto* p : processor.getParameters())
        {
            // Every parameter is taken to be ranged. Its paramID serves both as the map key and
            // for the raw value lookup.
            const auto id = dynamic_cast<juce::RangedAudioParameter*> (p)->paramID;
            s.values[id] = value (id.toRawUTF8());
        }
        s.pads = processor.getCurrentPads();
        s.learned = processor.getCurrentLearned();
        s.name = store.getPresetName();
        s.bank = store.getPresetBank();
        s.factoryIndex = store.getFactoryIndex();
        return s;
    }

    // Writes text straight to disk without going through the store, so a test can load files the
    // store would never write. A failed write is flagged but does not stop the test.
    juce::File writePresetFile (const juce::String& fileName, const juce::String& text)
    {
        presetFolder().createDirectory();
        const auto file = presetFolder().getChildFile (fileName);
        EXPECT_TRUE (file.replaceWithText (text, false, false, nullptr));
        return file;
    }
};
} // namespace

// A typed name is cleaned to its legal form, with ends trimmed and the colon and question mark
// dropped. The cleaned form becomes both the file name and the preset name. Saving again under the
// same name replaces that file rather than adding a second one.
TEST_F (PresetStoreTest, SaveListLoadAndOverwrite)
{
    set ("root", 3);
    set ("strum", 20);
    processor.setLearnedShape (parseLearnedText ("0 4 7"));
    ASSERT_TRUE (store.saveUserPreset (utf8 ("  Mon: Pr\xc3\xa9set?  ")));

    const auto file = presetFolder().getChildFile (utf8 ("Mon Pr\xc3\xa9set.mvpreset"));
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (store.getPresetName(), utf8 ("Mon Pr\xc3\xa9set"));
    EXPECT_EQ (store.getPresetBank(), "USER");
    EXPECT_EQ (store.getFactoryIndex(), -1);
    ASSERT_EQ (store.getUserPresetFiles().size(), 1);
    EXPECT_EQ (store.getUserPresetFiles()[0], file);

    const auto text = file.loadFileAsString();
    // The file is XML with a UTF-8 declaration, then a CRLF blank line, then the root element.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<MARIVEL"));
    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("presetName"), utf8 ("Mon Pr\xc3\xa9set"));
    EXPECT_EQ (xml->getStringAttribute ("presetBank"), "USER");

    // Everything the preset holds is changed, so the load below can be seen restoring each part.
    set ("root", 8);
    set ("strum", 0);
    // An empty learned shape, so 0 4 7 can only come back from the file.
    processor.setLearnedShape ({});
    ASSERT_TRUE (store.loadUserPreset (file));
    EXPECT_EQ (value ("root"), 3);
    EXPECT_FLOAT_EQ (value ("strum"), 20);
    EXPECT_TRUE (sameLearned (processor.getCurrentLearned(), parseLearnedText ("0 4 7")));

    set ("root", 11);
    ASSERT_TRUE (store.saveUserPreset (utf8 ("Mon Pr\xc3\xa9set")));
    EXPECT_EQ (store.getUserPresetFiles().size(), 1);
    set ("root", 0);
    ASSERT_TRUE (store.loadUserPreset (file));
    EXPECT_EQ (value ("root"), 11);
    // Nothing but the preset itself is left in the folder.
    EXPECT_EQ (folders.allFiles(),
               juce::StringArray (utf8 ("Documents/KESTROV Rizovuz/Marivel/Presets/Mon Pr\xc3\xa9set.mvpreset")));
}

// Names are cut to a legal form or refused. Path separators, leading dots and tildes, and control
// characters are removed. A name left empty, or equal to a reserved device name in any case and
// with or without an extension, is refused. COM10 and Console pass because only exact reserved
// names count.
TEST_F (PresetStoreTest, LegalNamesStayInsideThePresetsFolder)
{
    struct Case
    {
        const char* typed;
        const char* legal; // "" when refused
    };
    const Case cases[] = {
        { "  a: b?  ", "a b" },
        { "../../etc/passwd", "etcpasswd" },
        { "..\\..\\x", "x" },
        { "~root", "root" },
        { "~/x", "x" },
        { ".", "" },
        { "..", "" },
        { "~", "" },
        { " . ~ .hidden", "hidden" },
        { "\t\nname\x01\x7f", "name" },
        { "a/b\\c", "abc" },
        { "\xc3\x89"
          "clat d'\xc3\xa9t\xc3\xa9",
          "\xc3\x89"
          "clat d'\xc3\xa9t\xc3\xa9" },
        { "CON", "" },
        { "nul.txt", "" },
        { "com1", "" },
        { "COM10", "COM10" },
        { "Console", "Console" },
        { "#@,;:<>*^|?", "" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (makeLegalPresetName (utf8 (c.typed)), utf8 (c.legal)) << c.typed;
        const auto file = getUserPresetFile (utf8 (c.typed));
        // For a refused name the store gives a default File, which callers can test for. Any other
        // name must land directly in the presets folder, neither above nor below it.
        if (*c.legal == 0)
            EXPECT_EQ (file, juce::File()) << c.typed;
        else
            EXPECT_EQ (file.getParentDirectory(), presetFolder()) << c.typed;
    }
    // A 300-character name is cut to exactly maxPresetNameLength characters.
    EXPECT_EQ (makeLegalPresetName (juce::String::repeatedString ("x", 300)).length(), maxPresetNameLength);
}

// "  ..  " trims down to .., and ? is removed entirely, so both names are refused before anything
// is written.
TEST_F (PresetStoreTest, RefusedNameChangesNothing)
{
    store.loadFactoryPreset (2);
    const auto before = snapshot();
    EXPECT_FALSE (store.saveUserPreset ("  ..  "));
    EXPECT_FALSE (store.saveUserPreset ("?"));
    EXPECT_TRUE (snapshot() == before);
    EXPECT_TRUE (folders.allFiles().isEmpty());
}

// Three ways a save can fail after its name is accepted. Each must leave the snapshot and any
// earlier files as they were.
TEST_F (PresetStoreTest, FailedSaveKeepsNameBankIndexAndEarlierFiles)
{
    store.loadFactoryPreset (2);
    const auto before = snapshot();

    // The presets folder path runs through a regular file.
    folders.documents.getChildFile ("KESTROV Rizovuz").replaceWithText ("not a folder");
    // The presets folder cannot be created through a regular file, so the save fails.
    EXPECT_FALSE (store.saveUserPreset ("Anything"));
    EXPECT_TRUE (snapshot() == before);
    // Removes the blocking file so that the next case reaches the presets folder.
    folders.documents.getChildFile ("KESTROV Rizovuz").deleteFile();

    // The preset file's place is taken by a folder.
    presetFolder().getChildFile ("Taken.mvpreset").createDirectory();
    EXPECT_FALSE (store.saveUserPreset ("Taken"));
    EXPECT_TRUE (snapshot() == before);
    // The folder standing in the file's place is left there, not replaced.
    EXPECT_TRUE (presetFolder().getChildFile ("Taken.mvpreset").isDirectory());

    // No Documents folder at all.
    setUserFoldersForTesting (juce::File(), folders.music);
    EXPECT_EQ (getPresetFolder(), juce::File());
    EXPECT_FALSE (store.saveUserPreset ("Anything"));
    EXPECT_TRUE (store.getUserPresetFiles().isEmpty());
    EXPECT_TRUE (snapshot() == before);

    // allFiles counts files only; the Taken.mvpreset folder adds nothing. Zero therefore shows
    // that no temporary file was left beside it.
    EXPECT_EQ (folders.allFiles().size(), 0); // no temporary file left behind
}

// The name comes from the file name without its final .mvpreset, keeping the dots inside, not from
// presetName in the file; the bank becomes USER. outChannel, preview, previewLevel and padBase
// keep the values they had. mode, absent from the file, returns to its default. A nan value also
// gives the default (maxVoices), and an out-of-range value is clamped (strum 1e9 to 200).
TEST_F (PresetStoreTest, LoadNamesThePresetAfterItsFileAndKeepsFourParameters)
{
    set ("outChannel", 9);
    set ("preview", 1);
    set ("previewLevel", -20);
    set ("padBase", 48);
    set ("mode", 2);
    // Set beforehand to show that the load clears a learned shape when the file has none.
    processor.setLearnedShape (parseLearnedText ("0 3 7"));
    const auto file = writePresetFile ("My.Preset.v2.mvpreset",
                                       "<MARIVEL presetName=\"Something else\" presetBank=\"X\">"
                                       "<PARAM id=\"root\" value=\"2\"/><PARAM id=\"outChannel\" value=\"3\"/>"
                                       "<PARAM id=\"preview\" value=\"0\"/><PARAM id=\"previewLevel\" value=\"-3\"/>"
                                       "<PARAM id=\"padBase\" value=\"60\"/><PARAM id=\"maxVoices\" value=\"nan\"/>"
                                       "<PARAM id=\"strum\" value=\"1e9\"/></MARIVEL>");
    ASSERT_TRUE (store.loadUserPreset (file));
    EXPECT_EQ (store.getPresetName(), "My.Preset.v2");
    EXPECT_EQ (store.getPresetBank(), "USER");
    EXPECT_EQ (value ("root"), 2);
    EXPECT_EQ (value ("maxVoices"), defaultOf ("maxVoices"));
    EXPECT_EQ (value ("strum"), 200);
    EXPECT_EQ (value ("mode"), defaultOf ("mode"));
    EXPECT_EQ (value ("outChannel"), 9);
    EXPECT_EQ (value ("preview"), 1);
    EXPECT_FLOAT_EQ (value ("previewLevel"), -20);
    EXPECT_EQ (value ("padBase"), 48);
    EXPECT_EQ (processor.getCurrentLearned().count, 0); // no LEARNED element: cleared
}

// A preset file with attributes written twice loads the first of each, and saves what it loaded.
TEST_F (PresetStoreTest, APresetWithAttributesWrittenTwiceLoadsAndSavesTheFirst)
{
    // Each element repeats an attribute. Keeping the last instead of the first would load root 4,
    // an id of nothing and learned intervals 0 3 7.
    const auto file = writePresetFile ("Twice.mvpreset", "<MARIVEL><PARAM id=\"root\" value=\"2\" value=\"4\"/>"
                                                         "<PARAM id=\"mode\" id=\"nothing\" value=\"1\"/>"
                                                         "<PADS><PAD degree=\"3\" degree=\"7\"/></PADS>"
                                                         "<LEARNED intervals=\"0 4\" intervals=\"0 3 7\"/></MARIVEL>");
    ASSERT_TRUE (store.loadUserPreset (file));
    EXPECT_EQ (value ("root"), 2);
    EXPECT_EQ (value ("mode"), 1);
    EXPECT_EQ (processor.getCurrentPads().pads[0].degree, 3);
    // A count of 2 is the two intervals of 0 4, the first intervals attribute.
    EXPECT_EQ (processor.getCurrentLearned().count, 2);

    // The saved file must load back into this same state, even though root and mode are changed in
    // between.
    const auto loaded = snapshot();
    ASSERT_TRUE (store.saveUserPreset ("Twice"));
    set ("root", 9);
    set ("mode", 0);
    ASSERT_TRUE (store.loadUserPreset (file));
    EXPECT_TRUE (snapshot() == loaded);
}

// Every broken file is refused and leaves the state untouched. This covers DTD entities, an
// external reference, an entity written around markup, deep nesting and an oversized comment.
TEST_F (PresetStoreTest, BadFilesChangeNothing)
{
    store.loadFactoryPreset (1);
    processor.setLearnedShape (parseLearnedText ("0 5 9"));
    const auto before = snapshot();

    const auto good =
        juce::String ("<MARIVEL><PARAM id=\"root\" value=\"7\"/><PADS><PAD degree=\"3\"/></PADS></MARIVEL>");
    struct Case
    {
        const char* name;
        juce::String text;
    };
    const Case cases[] = {
        { "empty", "" },
        { "malformed", "<MARIVEL><PARAM id=\"root\" value=\"7\"" },
        { "truncated", good.dropLastCharacters (15) },
        { "other root", "<FOO><PARAM id=\"root\" value=\"7\"/></FOO>" },
        { "not xml", "root = 7" },
        { "dtd entity", "<!DOCTYPE m [<!ENTITY e \"<PARAM id='root' value='7'/>\">]><MARIVEL>&e;</MARIVEL>" },
        { "external file", "<!DOCTYPE m SYSTEM \"/etc/passwd\"><MARIVEL>&e;</MARIVEL>" },
        { "entity as markup", "<MARIVEL>&<PARAM id='root' value='7'/>;</MARIVEL>" },
        { "deep", "<MARIVEL>" + juce::String::repeatedString ("<a>", 200000) + "</MARIVEL>" },
        { "huge", "<MARIVEL><PARAM id=\"root\" value=\"7\"/><!--" + juce::String::repeatedString ("x", 1 << 20)
                      + "--></MARIVEL>" },
    };
    for (const auto& c : cases)
    {
        const auto file = writePresetFile ("Bad.mvpreset", c.text);
        EXPECT_FALSE (store.loadUserPreset (file)) << c.name;
        EXPECT_TRUE (snapshot() == before) << c.name;
    }

    const auto binary = presetFolder().getChildFile ("Binary.mvpreset");
    // Invalid UTF-8 bytes and a NUL byte inside the root tag.
    const uint8_t junk[] = { '<', 'M', 'A', 'R', 'I', 'V', 'E', 'L', 0xff, 0xfe, 0x00, '>' };
    binary.replaceWithData (junk, sizeof (junk));
    EXPECT_FALSE (store.loadUserPreset (binary));
    EXPECT_FALSE (store.loadUserPreset (presetFolder().getChildFile ("Missing.mvpreset")));
    // Passing a folder instead of a file, like the missing file above, is refused.
    EXPECT_FALSE (store.loadUserPreset (presetFolder())); // a folder
    EXPECT_TRUE (snapshot() == before);
}

// 300 mutations of a saved preset. Even iterations overwrite 1 to 6 random bytes with random
// values or markup characters; odd ones truncate the file. A refused load must change nothing, and
// after any load every parameter must be finite and inside its range.
TEST_F (PresetStoreTest, FuzzedPresetFilesNeverBreakTheState)
{
    set ("root", 5);
    ASSERT_TRUE (store.saveUserPreset ("Seed"));
    const auto seedFile = presetFolder().getChildFile ("Seed.mvpreset");
    juce::MemoryBlock seed;
    ASSERT_TRUE (seedFile.loadFileAsData (seed));

    // A fixed seed, so every run tries the same mutations.
    std::mt19937 rng (777);
    // sizeof counts the terminating NUL, hence the - 1 below, so only markup characters are drawn.
    const char markup[] = "<>/=\"&;!-?[";
    const auto file = presetFolder().getChildFile ("Fuzz.mvpreset");
    for (int iteration = 0; iteration < 300; ++iteration)
    {
        juce::MemoryBlock data = seed;
        auto* bytes = static_cast<uint8_t*> (data.getData());
        if (iteration % 2 == 0)
            for (int k = 0; k < 1 + (int) (rng() % 6); ++k)
                bytes[rng() % data.getSize()] =
                    rng() % 2 ? (uint8_t) rng() : (uint8_t) markup[rng() % (sizeof (markup) - 1)];
        else
            data.setSize (rng() % data.getSize());
        file.replaceWithData (data.getData(), data.getSize());
        // Taken each iteration, because a load accepted in an earlier iteration changes the state.
        const auto before = snapshot();
        if (! store.loadUserPreset (file))
        {
            ASSERT_TRUE (snapshot() == before) << iteration;
        }
        for (auto* p : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
            const float v = value (ranged->paramID.toRawUTF8());
            ASSERT_TRUE (std::isfinite (v));
            ASSERT_GE (v, ranged->getNormalisableRange().start);
            ASSERT_LE (v, ranged->getNormalisableRange().end);
        }
    }
}

// Loading factory preset i sets the values it lists and its pads. A parameter it does not list
// returns to its default, while outChannel, padBase and the learned shape are kept. Name, bank and
// index come from the factory table.
TEST_F (PresetStoreTest, FactoryPresetsLoadTheirValuesAndPadsAndKeepTheLearnedShape)
{
    set ("outChannel", 5);
    set ("padBase", 40);
    const auto learned = parseLearnedText ("0 2 7");
    processor.setLearnedShape (learned);
    const auto& presets = getFactoryPresets();
    ASSERT_EQ (presets.size(), 6u);
    for (int i = 0; i < 6; ++i)
    {
        set ("transpose", 5); // not in any preset: must return to its default
        store.loadFactoryPreset (i);
        const auto& preset = presets[(size_t) i];
        for (const auto& v : preset.values)
            EXPECT_NEAR (value (v.id), v.value, 1e-4) << preset.name << " " << v.id;
        EXPECT_EQ (value ("transpose"), 0) << preset.name;
        EXPECT_EQ (value ("outChannel"), 5);
        EXPECT_EQ (value ("padBase"), 40);
        EXPECT_TRUE (samePads (processor.getCurrentPads(), parsePadsText (preset.pads))) << preset.name;
        EXPECT_TRUE (sameLearned (processor.getCurrentLearned(), learned)) << preset.name;
        EXPECT_EQ (store.getFactoryIndex(), i);
        EXPECT_EQ (store.getPresetName(), utf8 (preset.name));
        EXPECT_EQ (store.getPresetBank(), utf8 (preset.category));
    }
}

// Indexes outside 0..5, including the most negative int, are ignored entirely.
TEST_F (PresetStoreTest, FactoryIndexOutsideTheSixChangesNothing)
{
    store.loadFactoryPreset (3);
    const auto before = snapshot();
    store.loadFactoryPreset (-1);
    store.loadFactoryPreset (6);
    store.loadFactoryPreset (std::numeric_limits<int>::min());
    EXPECT_TRUE (snapshot() == before);
}

// Host state carries the preset name and bank. The restore looks up the factory preset by both, so
// the same name under USER gives index -1.
TEST_F (PresetStoreTest, HostRestoreFindsTheFactoryPresetByNameAndBank)
{
    store.loadFactoryPreset (3);
    juce::MemoryBlock block;
    processor.getStateInformation (block);

    MarivelAudioProcessor other;
    other.getPresetStore().loadFactoryPreset (1);
    other.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (other.getPresetStore().getFactoryIndex(), 3);

    store.setPresetNameAndBank ("Fog Bank", "USER"); // same name, another bank
    processor.getStateInformation (block);
    other.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (other.getPresetStore().getFactoryIndex(), -1);
}

TEST_F (PresetStoreTest, RandomSettingsStayWithinTheirRanges)
{
    for (int style : { 0, 1, 2, 3 })
    {
        MarivelAudioProcessor p;
        auto& s = p.getPresetStore();
        s.setSeed (1000 + style);
        // Style is set before rolling; the roll reads it and leaves it unchanged.
        setParameterById (p.getParameterState(), "style", (float) style);
        auto v = [&p] (const char* id) { return p.getParameterState().getRawParameterValue (id)->load(); };
        for (int roll = 1; roll <= 40; ++roll)
        {
            s.randomisePreset();
            EXPECT_EQ (s.getPresetName(), "Random #" + juce::String (roll));
            EXPECT_EQ (s.getPresetBank(), "RANDOM");
            EXPECT_EQ (s.getFactoryIndex(), -1);
            EXPECT_GE (v ("lowNote"), 45);
            EXPECT_LE (v ("lowNote"), 54);
            EXPECT_GE (v ("highNote") - v ("lowNote"), 26);
            EXPECT_LE (v ("highNote") - v ("lowNote"), 35);
            EXPECT_GE (v ("maxVoices"), 4);
            EXPECT_LE (v ("maxVoices"), 6);
            EXPECT_EQ (v ("style"), style);
            const auto set = styleScales (style);
            const int scale = (int) v ("scale");
            EXPECT_TRUE (scale == set.scales[0] || scale == set.scales[1] || scale == set.scales[2]) << scale;
            if (style == 2)
            {
                EXPECT_EQ (v ("durMode"), 1);
                EXPECT_EQ (v ("velMode"), 2);
                EXPECT_EQ (v ("strum"), 0);
                EXPECT_GE (v ("velCurve"), 0.2f - 1e-6f);
                EXPECT_LE (v ("velCurve"), 0.6f + 1e-6f);
                const int type = (int) v ("chordType");
                EXPECT_TRUE (type == 5 || type == 6 || type == 1) << type;
            }
            if (style == 0)
            {
                EXPECT_EQ (v ("durMode"), 0);
                EXPECT_EQ (v ("velCurve"), 0);
                EXPECT_EQ (v ("velMode"), 0);
            }
        }
    }
}

// Equal seeds give byte-identical host state. The roll counter does not travel with the state: a
// reloaded instance keeps the name Random #2, yet its next roll is Random #1.
TEST_F (PresetStoreTest, SameSeedGivesSameRandomSettingsAndCountRestartsPerInstance)
{
    MarivelAudioProcessor a, b;
    a.getPresetStore().setSeed (42);
    b.getPresetStore().setSeed (42);
    a.getPresetStore().randomisePreset();
    b.getPresetStore().randomisePreset();
    juce::MemoryBlock sa, sb;
    a.getStateInformation (sa);
    b.getStateInformation (sb);
    EXPECT_EQ (sa, sb);

    a.getPresetStore().randomisePreset();
    EXPECT_EQ (a.getPresetStore().getPresetName(), "Random #2");
    MarivelAudioProcessor reloaded;
    a.getStateInformation (sa);
    reloaded.setStateInformation (sa.getData(), (int) sa.getSize());
    EXPECT_EQ (reloaded.getPresetStore().getPresetName(), "Random #2");
    reloaded.getPresetStore().randomisePreset();
    EXPECT_EQ (reloaded.getPresetStore().getPresetName(), "Random #1");
}

// Rerolling the pads from a seed changes only the pads; parameters, name, bank and factory index
// stay.
TEST_F (PresetStoreTest, NewPadsKeepParametersNameAndBank)
{
    store.loadFactoryPreset (0);
    const auto before = snapshot();
    store.setSeed (9);
    store.rerollPads();
    const auto after = snapshot();
    EXPECT_EQ (after.values, before.values);
    EXPECT_EQ (after.name, before.name);
    EXPECT_EQ (after.bank, before.bank);
    EXPECT_EQ (after.factoryIndex, 0);
    EXPECT_FALSE (samePads (after.pads, before.pads));
}

// The listing keeps only regular .mvpreset files directly inside the folder, sorted ignoring case
// (A, b, c). The text file, the temporary file, a folder named like a preset and a preset in a
// subfolder are all left out.
TEST_F (PresetStoreTest, ListingHoldsOnlyPresetFilesSortedIgnoringCase)
{
    EXPECT_TRUE (store.getUserPresetFiles().isEmpty()); // folder not there yet
    for (const char* name : { "b.mvpreset", "A.mvpreset", "c.mvpreset", "notes.txt", ".tmp.mvpreset.1a2b.tmp" })
        writePresetFile (name, "<MARIVEL/>");
    presetFolder().getChildFile ("Folder.mvpreset").createDirectory();
    presetFolder().getChildFile ("sub").getChildFile ("d.mvpreset").create();

    const auto files = store.getUserPresetFiles();
    ASSERT_EQ (files.size(), 3);
    EXPECT_EQ (files[0].getFileName(), "A.mvpreset");
    EXPECT_EQ (files[1].getFileName(), "b.mvpreset");
    EXPECT_EQ (files[2].getFileName(), "c.mvpreset");
    // The shown path starts at Documents and separates its parts with " / ".
    EXPECT_EQ (getPresetFolderText(), "Documents / KESTROV Rizovuz / Marivel / Presets");
}

// Replays randomisePreset's draws with a framework Random on the same seed and in the same order;
// one added or reordered draw shifts every later value. A draw inside a condition happens only
// when that condition holds. Only style 1 draws the chance of fixed lengths, and the strum range
// is drawn only when lengths are not fixed and its chance passes. Expected values are snapped to
// each parameter's step before comparing.
TEST_F (PresetStoreTest, RandomSettingsTakeTheirDrawsInOrder)
{
    for (int style : { 0, 1, 2, 3 })
    {
        for (int seed = 0; seed < 25; ++seed)
        {
            MarivelAudioProcessor p;
            auto& state = p.getParameterState();
            setParameterById (state, "style", (float) style);
            p.getPresetStore().setSeed (seed);
            p.getPresetStore().randomisePreset();

            juce::Random r (seed);
            // nextInt(n) gives 0..n-1, so each list entry is equally likely, and a repeated entry
            // weighs its value double.
            auto pick = [&r] (std::vector<int> list) { return (float) list[(size_t) r.nextInt ((int) list.size())]; };
            auto chance = [&r] (float chanceOf) { return r.nextFloat() < chanceOf; };
            auto range = [&r] (float lo, float hi) { return lo + (hi - lo) * r.nextFloat(); };

            std::vector<std::pair<const char*, float>> expected;
            const auto scales = styleScales (style);
            expected.push_back ({ "scale", pick ({ scales.scales[0], scales.scales[1], scales.scales[2] }) });
            const std::vector<int> types[] = {
                { 5, 6, 6, 8, 7 }, { 2, 3, 5, 6, 1 }, { 5, 5, 6, 1 }, { 1, 10, 11, 2, 0 }
            };
            expected.push_back ({ "chordType", pick (types[style]) });
            expected.push_back ({ "inversion", chance (0.75f) ? 4.0f : (float) r.nextInt (3) });
            expected.push_back ({ "spread", pick ({ 0, 0, 1, 2, 4 }) });
            // 4 plus 0..2 gives 4 to 6 voices.
            expected.push_back ({ "maxVoices", (float) (4 + r.nextInt (3)) });
            expected.push_back ({ "bass", chance (0.4f) ? 1.0f : 0.0f });
            const int k = r.nextInt (10);
            expected.push_back ({ "lowNote", (float) (45 + k) });
            // k ties the two ends together: lowNote is 45+k and highNote 71+k+0..9, so the span is
            // 26..35 whatever k is.
            expected.push_back ({ "highNote", (float) (71 + k + r.nextInt (10)) });
            const bool fixed = style == 2 || (style == 1 && chance (0.4f));
            expected.push_back ({ "durMode", fixed ? 1.0f : 0.0f });
            expected.push_back ({ "duration", pick ({ 2, 3, 5, 6 }) });
            float strum = 0.0f;
            if (! fixed && chance (0.6f))
                strum = range (6.0f, 45.0f);
            expected.push_back ({ "strum", strum });
            expected.push_back ({ "strumDir", pick ({ 0, 0, 1, 2 }) });
            expected.push_back ({ "humanTime", range (0.0f, 8.0f) });
            expected.push_back ({ "humanVel", range (0.0f, 10.0f) });
            expected.push_back ({ "velMode", fixed ? 2.0f : 0.0f });
            expected.push_back ({ "velCurve", fixed ? range (0.2f, 0.6f) : 0.0f });

            for (const auto& [id, v] : expected)
            {
                const auto& valueRange = state.getParameter (id)->getNormalisableRange();
                EXPECT_NEAR (state.getRawParameterValue (id)->load(), valueRange.snapToLegalValue (v), 1e-4)
                    << "style " << style << " seed " << seed << " " << id;
            }
            const int scale = (int) expected[0].second;
            // The last draw seeds the pads. OR-ing in 1 keeps the seed odd, and so never zero.
            const auto pads = generateProgression (style, scale, (uint32_t) r.nextInt() | 1u);
            EXPECT_TRUE (samePads (p.getCurrentPads(), pads)) << "style " << style << " seed " << seed;
        }
    }
}

// The loaded name comes from the file's bytes on disk. Characters a name may not keep are dropped,
// the result is cut to maxPresetNameLength, and a lone surrogate becomes the replacement
// character. The cleaned name is saved with the host state and comes back when the project
// reopens.
TEST_F (PresetStoreTest, ALoadedPresetIsNamedAfterItsFileCleanedAndCut)
{
    struct Case
    {
        const char* fileBytes; // the name on disk, without ".mvpreset"
        juce::String name;
    };
    const Case cases[] = {
        { "Evil\xe2\x80\xae"
          "dim",
          "Evildim" },
#if ! MARIVEL_WINDOWS // Windows' file names cannot hold control characters
        { "Tab\x01Name\xc2\x85\xe2\x81\xa6!", "TabName!" },
#endif
        { "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
          juce::String::repeatedString ("x", maxPresetNameLength) },
#if ! MARIVEL_WINDOWS // names there are UTF-16, not bytes: these decode to a lone surrogate
        // Not UTF-8 and so never listed, but a file reference can still name it.
        { "Solo \xed\xa0\x80", utf8 ("Solo \xef\xbf\xbd") },
#endif
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileBytes);
        presetFolder().createDirectory();
        // The path is built from raw bytes so the unusual names reach the file system exactly as
        // written.
        const auto path = std::string (presetFolder().getFullPathName().toRawUTF8()) + "/" + c.fileBytes + ".mvpreset";
        ASSERT_TRUE (
            juce::File (utf8 (path.c_str())).replaceWithText ("<MARIVEL><PARAM id=\"root\" value=\"4\"/></MARIVEL>"));
        ASSERT_TRUE (store.loadUserPreset (juce::File (utf8 (path.c_str()))));
        EXPECT_EQ (store.getPresetName(), c.name);

        // The project saved with that name opens again with it.
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        MarivelAudioProcessor reopened;
        reopened.setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_EQ (reopened.getPresetStore().getPresetName(), c.name);
        EXPECT_EQ (reopened.getParameterState().getRawParameterValue ("root")->load(), 4.0f);
        // Deleted each round so the next case starts with a folder free of earlier files.
        juce::File (utf8 (path.c_str())).deleteFile();
    }
}

// A preset file holds only what a load reads. Attributes and elements brought in by host state
// (note, extra, EXTRA, DEEP) stay out of it, yet root, pads and learned shape still load into
// another processor. The host state itself keeps those extras.
TEST_F (PresetStoreTest, APresetFileHoldsOnlyWhatALoadReads)
{
    const juce::String hostState = "<MARIVEL note=\"from the host\"><PARAM id=\"root\" value=\"5\" extra=\"1\"/>"
                                   "<EXTRA>"
                                 + juce::String::repeatedString ("<DEEP a=\"b\"/>", 200) + "</EXTRA></MARIVEL>";
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (hostState), block);
    processor.setStateInformation (block.getData(), (int) block.getSize());
    processor.setLearnedShape (parseLearnedText ("0 4 7"));
    ASSERT_EQ (value ("root"), 5.0f);
    ASSERT_TRUE (store.saveUserPreset ("Mine"));

    const auto text = presetFolder().getChildFile ("Mine.mvpreset").loadFileAsString();
    for (const char* foreign : { "note", "extra", "EXTRA", "DEEP" })
        EXPECT_FALSE (text.contains (foreign)) << foreign;

    MarivelAudioProcessor other;
    ASSERT_TRUE (other.getPresetStore().loadUserPreset (presetFolder().getChildFile ("Mine.mvpreset")));
    EXPECT_EQ (other.getParameterState().getRawParameterValue ("root")->load(), 5.0f);
    EXPECT_TRUE (samePads (other.getCurrentPads(), processor.getCurrentPads()));
    EXPECT_TRUE (sameLearned (other.getCurrentLearned(), processor.getCurrentLearned()));

    // The host's own state keeps what it brought along.
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    // Skips the 8-byte header that the framework's binary XML format puts before the text.
    EXPECT_TRUE (juce::String::fromUTF8 ((const char*) saved.getData() + 8).contains ("EXTRA"));
}
