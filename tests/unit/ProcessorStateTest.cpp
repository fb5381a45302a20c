/*
 * Tests how the processor saves its state as a block and restores it from blocks a host may hand
 * back, including malformed, truncated and concurrently restored ones. Most tests build a block
 * with stateOf or blockFor and feed it through setStateInformation by way of the restore helpers.
 * They then read the result back through parameter values, current pads, learned shape, preset
 * store and createStateTree. The expectations make a restore all-or-nothing: a refused block
 * leaves the saved bytes identical, while an accepted one clamps or defaults each value it reads.
 * expectValidState holds the ranges every accepted state must keep, and the fuzz and threading
 * tests rely on it.
 */
#include "HostStateBlocks.h"
#include "ProcessorHarness.h"

#include "PresetTexts.h"
#include "SameRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <thread>

using marivel::LearnedShape;
using marivel::PadSet;
using marivel::parseLearnedText;

namespace
{
// The saved text must begin with this declaration; the trailing space is part of what the block
// test expects before the root tag.
const char* const xmlHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

// Hands the whole block, header included, to the processor as a host would.
void restore (MarivelAudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

void restoreXml (MarivelAudioProcessor& p, const juce::String& xml)
{
    restore (p, blockFor (xml));
}

// Reads the raw, unnormalised value, so expectations are written in the parameter's own units,
// such as 7 for maxVoices.
float valueOf (MarivelAudioProcessor& p, const char* id)
{
    return p.getParameterState().getRawParameterValue (id)->load();
}

void set (MarivelAudioProcessor& p, const char* id, float v)
{
    setParameterById (p.getParameterState(), id, v);
}

// Eight distinct pads inside every bound expectValidState checks: degree i+2 runs 2..9, type 11-i
// runs 11..4, inversion i%5 runs 0..4 and octave i%5-2 runs -2..2; for i = 7 the pad is {9, 4, 2,
// 0}.
PadSet somePads()
{
    PadSet pads;
    for (int i = 0; i < 8; ++i)
        pads.pads[i] = { (int8_t) (i + 2), (int8_t) (11 - i), (int8_t) (i % 5), (int8_t) (i % 5 - 2) };
    return pads;
}

// Four intervals, written as the same space-separated text the LEARNED child stores.
LearnedShape minorSeventh()
{
    return parseLearnedText ("0 3 7 10");
}

// The value is pasted in as given, so tests can pass text that is not a number.
juce::String paramXml (const char* id, const char* value)
{
    return juce::String ("<PARAM id=\"") + id + "\" value=\"" + value + "\"/>";
}

// Every parameter inside its range, every pad field and learned interval inside theirs.
void expectValidState (MarivelAudioProcessor& p)
{
    // ASSERT rather than EXPECT, so the first bad value ends this helper; callers that must stop
    // afterwards check HasFatalFailure.
    for (auto* parameter : p.getParameters())
    {
        // Every parameter must be a ranged one, since its range is what the value is checked
        // against.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        const float v = valueOf (p, ranged->paramID.toRawUTF8());
        const auto& range = ranged->getNormalisableRange();
        ASSERT_TRUE (std::isfinite (v)) << ranged->paramID;
        ASSERT_GE (v, range.start) << ranged->paramID;
        ASSERT_LE (v, range.end) << ranged->paramID;
    }
    // These bounds match the clamping shown by the PADS restore test: degree and type 0..11,
    // inversion 0..4, octave -2..2.
    const auto current = p.getCurrentPads();
    for (const auto& pad : current.pads)
    {
        ASSERT_TRUE (pad.degree >= 0 && pad.degree <= 11);
        ASSERT_TRUE (pad.type >= 0 && pad.type <= 11);
        ASSERT_TRUE (pad.inversion >= 0 && pad.inversion <= 4);
        ASSERT_TRUE (pad.octave >= -2 && pad.octave <= 2);
    }
    // At most eight intervals, none above 127; the lower end is not checked here, though the
    // learned test shows negatives restore as 0.
    const auto learned = p.getCurrentLearned();
    ASSERT_TRUE (learned.count >= 0 && learned.count <= 8);
    for (int i = 0; i < learned.count; ++i)
        ASSERT_LE (learned.intervals[i], 127);
}

// Counts direct children only; deeper descendants are not visited.
int childCount (const juce::ValueTree& tree, const char* type)
{
    int n = 0;
    for (const auto& child : tree)
        n += child.hasType (type) ? 1 : 0;
    return n;
}
} // namespace

// Restores one processor's full state into a fresh one and expects every value back plus a
// byte-identical second save, so saving the same state always gives the same bytes.
TEST (ProcessorState, RoundTripRestoresEverythingAndSavesIdenticalBytes)
{
    MarivelAudioProcessor a;
    set (a, "root", 3);
    set (a, "scale", 5);
    set (a, "mode", 2);
    set (a, "maxVoices", 7);
    set (a, "strum", 12.3f);
    set (a, "velCurve", -0.35f);
    set (a, "balTop", 1.2f);
    set (a, "latch", 1);
    set (a, "outChannel", 7);
    set (a, "previewLevel", -20.5f);
    a.setPads (somePads());
    a.setLearnedShape (minorSeventh());
    // The name holds a two-byte UTF-8 character, so the round trip also covers text encoding.
    a.getPresetStore().setPresetNameAndBank (juce::String::fromUTF8 ("Mon pr\xc3\xa9set"), "USER");
    const auto saved = stateOf (a);

    MarivelAudioProcessor b;
    restore (b, saved);
    for (auto* parameter : a.getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (parameter)->paramID;
        EXPECT_FLOAT_EQ (valueOf (b, id.toRawUTF8()), valueOf (a, id.toRawUTF8())) << id;
    }
    EXPECT_TRUE (samePads (b.getCurrentPads(), somePads()));
    EXPECT_TRUE (sameLearned (b.getCurrentLearned(), minorSeventh()));
    EXPECT_EQ (b.getPresetStore().getPresetName(), juce::String::fromUTF8 ("Mon pr\xc3\xa9set"));
    EXPECT_EQ (b.getPresetStore().getPresetBank(), "USER");
    EXPECT_EQ (stateOf (b), saved);
}

// Block layout: four magic bytes, a little-endian 32-bit length at bytes 4..7 counting only the
// text, the text from byte 8, then one zero byte; hence size minus 9, so a 100-byte block carries
// 91.
TEST (ProcessorState, BlockIsMagicLengthOneLineXmlAndZero)
{
    MarivelAudioProcessor p;
    p.setLearnedShape (minorSeventh());
    const auto block = stateOf (p);
    const auto* bytes = static_cast<const uint8_t*> (block.getData());
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::String ((const char*) bytes, 4), "VC2!");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (uint32_t) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    // Decodes the text without its trailing zero and checks it is a single line opening with the
    // declaration, a space and the root tag.
    const auto text = juce::String::fromUTF8 ((const char*) bytes + 8, (int) block.getSize() - 9);
    EXPECT_TRUE (text.startsWith (juce::String (xmlHeader) + "<MARIVEL"));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    // Saving puts PADS and LEARNED last, PADS with one child per pad, and the initial preset
    // writes no presetName attribute.
    const auto tree = p.createStateTree();
    const int n = tree.getNumChildren();
    ASSERT_GE (n, 2);
    EXPECT_TRUE (tree.getChild (n - 2).hasType ("PADS"));
    EXPECT_TRUE (tree.getChild (n - 1).hasType ("LEARNED"));
    EXPECT_EQ (tree.getChild (n - 1).getProperty ("intervals").toString(), "0 3 7 10");
    EXPECT_EQ (tree.getChild (n - 2).getNumChildren(), 8);
    EXPECT_FALSE (tree.hasProperty ("presetName"));
    EXPECT_EQ (p.getPresetStore().getPresetName(), "Init");
    EXPECT_EQ (p.getPresetStore().getPresetBank(), "");
}

// Each case restores one PARAM child into a processor first moved to 3. Non-finite text gives 5
// for maxVoices whatever its sign; unparsable text or a missing value attribute gives 2; a leading
// number with trailing junk keeps the number; out-of-range numbers clamp to the nearest end, e.g.
// 500 to 8, -3 to 0, a 20-digit channel to 16.
TEST (ProcessorState, RestoredValuesAreDefaultedOrClamped)
{
    struct Case
    {
        const char* id;
        const char* value; // nullptr: the PARAM child has no value attribute
        float expected;
    };
    const Case cases[] = {
        { "maxVoices", "nan", 5 },      { "maxVoices", "inf", 5 },
        { "maxVoices", "-inf", 5 },     { "maxVoices", "500", 8 },
        { "maxVoices", "letters", 2 },  { "maxVoices", nullptr, 2 },
        { "maxVoices", "  6.0xyz", 6 }, { "strum", "250", 200 },
        { "strum", "-3", 0 },           { "velCurve", "NaN", 0 },
        { "balTop", "inf", 1.0f },      { "previewLevel", "-99", -36 },
        { "highNote", "1e3", 127 },     { "lowNote", "1e308", 127 },
        { "lowNote", "-1e308", 0 },     { "outChannel", "99999999999999999999", 16 },
    };
    for (const auto& c : cases)
    {
        MarivelAudioProcessor p;
        set (p, c.id, 3); // something else first, so the restore must change it
        const auto param =
            c.value == nullptr ? juce::String ("<PARAM id=\"") + c.id + "\"/>" : paramXml (c.id, c.value);
        restoreXml (p, "<MARIVEL>" + param + "</MARIVEL>");
        EXPECT_FLOAT_EQ (valueOf (p, c.id), c.expected) << c.id << " = " << (c.value ? c.value : "(missing)");
    }
}

// Parameters with no PARAM child are not left as they were: mode and outChannel return to 0 and 1
// although both were changed before.
TEST (ProcessorState, ParameterWithoutChildTakesItsDefault)
{
    MarivelAudioProcessor p;
    set (p, "mode", 2);
    set (p, "outChannel", 9);
    restoreXml (p, "<MARIVEL>" + paramXml ("root", "4") + "</MARIVEL>");
    EXPECT_EQ (valueOf (p, "root"), 4);
    EXPECT_EQ (valueOf (p, "mode"), 0);
    EXPECT_EQ (valueOf (p, "outChannel"), 1);
}

// A processor restored from a one-child document must save every other parameter at its fresh
// value, so restoring that save into q, whose mode and maxVoices were changed, makes q match a new
// processor except for root.
TEST (ProcessorState, ParametersRestoredWithoutAChildKeepTheirDefaultsThroughTheNextSave)
{
    MarivelAudioProcessor p, q, fresh;
    set (q, "mode", 2);
    set (q, "maxVoices", 7);
    restoreXml (p, "<MARIVEL>" + paramXml ("root", "4") + "</MARIVEL>");
    restore (q, stateOf (p));
    for (auto* parameter : fresh.getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (parameter)->paramID;
        EXPECT_EQ (valueOf (q, id.toRawUTF8()), id == "root" ? 4.0f : valueOf (fresh, id.toRawUTF8())) << id;
    }
}

// The expectations show the first maxVoices child decides, checked as a lone child would be: 500
// then 3 gives 8, nan then -7 gives 5. The second never reaches the parameter, and saving writes
// just one maxVoices child.
TEST (ProcessorState, DuplicatedParameterChildrenNeverBringAnUncheckedValue)
{
    struct Case
    {
        const char* first;
        const char* second;
        float expected;
    };
    const Case cases[] = { { "4", "nan", 4 }, { "4", "1e9", 4 }, { "500", "3", 8 }, { "nan", "-7", 5 } };
    for (const auto& c : cases)
    {
        MarivelAudioProcessor p;
        restoreXml (p, "<MARIVEL>" + paramXml ("maxVoices", c.first) + "<OTHER/>" + paramXml ("maxVoices", c.second)
                           + "</MARIVEL>");
        EXPECT_EQ (valueOf (p, "maxVoices"), c.expected) << c.first << " / " << c.second;

        int children = 0;
        for (const auto& child : p.createStateTree())
            children += child.getProperty ("id").toString() == "maxVoices" ? 1 : 0;
        EXPECT_EQ (children, 1);
    }
}

// The root tag matches without regard to case and its presetName attribute sets the preset name,
// yet saving writes the upper-case tag. Any other root is refused, leaving the saved bytes
// unchanged.
TEST (ProcessorState, RootTagIgnoresCaseAndOtherRootsAreIgnored)
{
    MarivelAudioProcessor p;
    restoreXml (p, juce::String (xmlHeader) + "<marivel presetName=\"X\">" + paramXml ("root", "2") + "</marivel>");
    EXPECT_EQ (valueOf (p, "root"), 2);
    EXPECT_EQ (p.getPresetStore().getPresetName(), "X");
    EXPECT_TRUE (p.createStateTree().hasType ("MARIVEL"));

    const auto before = stateOf (p);
    restoreXml (p, "<OTHER>" + paramXml ("root", "7") + "</OTHER>");
    EXPECT_EQ (stateOf (p), before);
}

// Children of the first PADS fill slots in document order whatever their tag, so X becomes slot 1
// with unparsable type giving 0. Out-of-range values clamp: degree 14 and 99999999999999 to 11,
// inversion 9 to 4 and -1 to 0, octave -5 to -2. The second PADS is not read, or slot 0 would have
// degree 1.
TEST (ProcessorState, PadsAreClampedAndFilledWithDefaults)
{
    MarivelAudioProcessor p;
    restoreXml (p, "<MARIVEL><PADS>"
                   "<PAD degree=\"14\" type=\"3\" inversion=\"9\" octave=\"-5\"/>"
                   "<X degree=\"2\" type=\"x\"/>"
                   "<PAD degree=\"99999999999999\" type=\"-99999999999999\" inversion=\"-1\" octave=\"1\"/>"
                   "</PADS><PADS><PAD degree=\"1\"/></PADS></MARIVEL>");
    PadSet expected;
    expected.pads[0] = { 11, 3, 4, -2 };
    expected.pads[1] = { 2, 0, 4, 0 };
    expected.pads[2] = { 11, 0, 0, 1 };
    EXPECT_TRUE (samePads (p.getCurrentPads(), expected));
}

// An absent PADS leaves the current pads alone, while an absent LEARNED empties the learned shape.
TEST (ProcessorState, MissingPadsKeepPadsAndMissingLearnedClearsIt)
{
    MarivelAudioProcessor p;
    p.setPads (somePads());
    p.setLearnedShape (minorSeventh());
    restoreXml (p, "<MARIVEL/>");
    EXPECT_TRUE (samePads (p.getCurrentPads(), somePads()));
    EXPECT_EQ (p.getCurrentLearned().count, 0);
}

// Tokens split on runs of spaces: x reads as 0, 300 clamps to 127, -2 to 0, and after eight values
// the last two, 3 and 4, are dropped.
TEST (ProcessorState, LearnedIntervalsAreClampedAndCutToEight)
{
    MarivelAudioProcessor p;
    restoreXml (p, "<MARIVEL><LEARNED intervals=\"0  4 x 7 300 -2 1 2 3 4\"/></MARIVEL>");
    const auto learned = p.getCurrentLearned();
    const int expected[] = { 0, 4, 0, 7, 127, 0, 1, 2 };
    ASSERT_EQ (learned.count, 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (learned.intervals[i], expected[i]);

    restoreXml (p, "<MARIVEL><LEARNED/></MARIVEL>");
    EXPECT_EQ (p.getCurrentLearned().count, 0);
}

// The restored tree, duplicates and unknown parts included, is the base for saving: the save
// leaves one PADS and one LEARNED and carries unknown attributes, nested children and the PARAM
// for no parameter through untouched.
TEST (ProcessorState, SavingReplacesEveryOldPadsAndLearnedAndKeepsUnknownChildren)
{
    MarivelAudioProcessor p;
    restoreXml (p, "<MARIVEL custom=\"kept\"><PADS><PAD degree=\"3\"/></PADS><LEARNED intervals=\"0 5\"/>"
                   "<EXTRA a=\"1\"><DEEPER/></EXTRA><PARAM id=\"notAParameter\" value=\"abc\"/>"
                   "<PADS><PAD degree=\"9\"/></PADS><LEARNED intervals=\"0 7\"/></MARIVEL>");
    p.setPads (somePads());
    p.setLearnedShape (minorSeventh());

    const auto tree = p.createStateTree();
    EXPECT_EQ (childCount (tree, "PADS"), 1);
    EXPECT_EQ (childCount (tree, "LEARNED"), 1);
    EXPECT_EQ (tree.getProperty ("custom").toString(), "kept");
    EXPECT_TRUE (tree.getChildWithName ("EXTRA").getChildWithName ("DEEPER").isValid());
    EXPECT_EQ (tree.getChildWithProperty ("id", "notAParameter").getProperty ("value").toString(), "abc");

    // The pads and learned shape saved are those set after the restore, not either duplicate from
    // the document.
    MarivelAudioProcessor q;
    restore (q, stateOf (p));
    EXPECT_TRUE (samePads (q.getCurrentPads(), somePads()));
    EXPECT_TRUE (sameLearned (q.getCurrentLearned(), minorSeventh()));
}

// Each damaged block goes into the same processor and must leave its saved bytes exactly as
// before, so a refused block changes nothing, not even partly.
TEST (ProcessorState, BadBlocksChangeNothing)
{
    MarivelAudioProcessor p;
    set (p, "root", 4);
    p.setPads (somePads());
    p.setLearnedShape (minorSeventh());
    const auto before = stateOf (p);
    const auto good = blockFor ("<MARIVEL>" + paramXml ("root", "7") + "</MARIVEL>");

    std::vector<std::pair<const char*, juce::MemoryBlock>> cases;
    // Only the header, with no text.
    cases.push_back ({ "eight bytes", juce::MemoryBlock (good.getData(), 8) });
    cases.push_back ({ "empty", juce::MemoryBlock() });
    auto wrongMagic = good;
    wrongMagic[0] = 'X';
    cases.push_back ({ "wrong magic", wrongMagic });
    auto zeroLength = good;
    std::memset (zeroLength.begin() + 4, 0, 4);
    cases.push_back ({ "zero length", zeroLength });
    auto negativeLength = good;
    // All four length bytes 0xff, negative when read as a signed 32-bit number.
    std::memset (negativeLength.begin() + 4, 0xff, 4);
    cases.push_back ({ "negative length", negativeLength });
    // Removes the end of the text, closing root tag included.
    cases.push_back ({ "truncated", juce::MemoryBlock (good.getData(), good.getSize() - 12) });
    cases.push_back ({ "not xml", blockFor ("hello") });
    cases.push_back ({ "other root", blockFor ("<FOO>" + paramXml ("root", "7") + "</FOO>") });
    cases.push_back ({ "unclosed", blockFor ("<MARIVEL>" + paramXml ("root", "7")) });
    auto badUtf8 = blockFor ("<MARIVEL>" + paramXml ("root", "7") + "</MARIVEL>");
    // The text starts at byte 8, so these two bytes replace characters inside the root tag name.
    badUtf8[12] = (char) 0xc0;
    badUtf8[13] = (char) 0xbc; // an overlong '<'
    cases.push_back ({ "overlong utf-8", badUtf8 });
    // An entity declared in a DOCTYPE must not be expanded into markup that would set root.
    cases.push_back (
        { "dtd", blockFor ("<!DOCTYPE m [<!ENTITY e \"<PARAM id='root' value='7'/>\">]><MARIVEL>&e;</MARIVEL>") });
    cases.push_back ({ "external dtd", blockFor ("<!DOCTYPE m SYSTEM \"/etc/passwd\"><MARIVEL>&x;</MARIVEL>") });
    cases.push_back ({ "unknown entity as markup", blockFor ("<MARIVEL>&<PARAM id='root' value='7'/>;</MARIVEL>") });
    // 100000 nested open tags, never closed.
    cases.push_back (
        { "deep nesting", blockFor ("<MARIVEL>" + juce::String::repeatedString ("<a>", 100000) + "</MARIVEL>") });
    cases.push_back ({ "deep nesting in an entity",
                       blockFor ("<MARIVEL>&" + juce::String::repeatedString ("<a>", 100000) + ";</MARIVEL>") });
    // Quoted values holding close tags that must not count as markup; 1000 elements open and none
    // really close.
    cases.push_back ({ "fake closes in a quote",
                       blockFor ("<MARIVEL>" + juce::String::repeatedString ("<a x=\"</a>\">", 1000) + "</MARIVEL>") });
    // Well-formed, yet the state must stay unchanged, so an element count this high is refused.
    cases.push_back (
        { "too many elements", blockFor ("<MARIVEL>" + juce::String::repeatedString ("<a/>", 5000) + "</MARIVEL>") });

    for (const auto& [name, block] : cases)
    {
        restore (p, block);
        EXPECT_EQ (stateOf (p), before) << name;
    }
}

// A length field larger than the block is no reason to refuse: 0x7fffffff is cut to the bytes
// present and root still restores to 7.
TEST (ProcessorState, LengthBeyondTheBlockIsCutToTheBytesPresent)
{
    MarivelAudioProcessor p;
    auto block = blockFor ("<MARIVEL>" + paramXml ("root", "7") + "</MARIVEL>");
    const uint32_t huge = 0x7fffffff;
    std::memcpy (block.begin() + 4, &huge, 4); // little-endian host
    restore (p, block);
    EXPECT_EQ (valueOf (p, "root"), 7);

    // No terminating zero byte needed either.
    MarivelAudioProcessor q;
    block.setSize (block.getSize() - 1);
    restore (q, block);
    EXPECT_EQ (valueOf (q, "root"), 7);
}

// A sounding note gets note-offs in the next block only when the restore is accepted; the refused
// <FOO/> leaves it playing.
TEST (ProcessorState, RestoreStopsSoundingNotesOnlyWhenAccepted)
{
    ProcessorHarness h;
    h.noteOn (1, 57, 100);
    ASSERT_FALSE (notesOn (h.run (256)).empty());

    restoreXml (h.processor, "<FOO/>");
    EXPECT_EQ (countIf (h.run (256), &OutEvent::isNoteOff), 0);

    restoreXml (h.processor, "<MARIVEL/>");
    EXPECT_GT (countIf (h.run (256), &OutEvent::isNoteOff), 0);
}

// Indexes -1 and 8 are ignored without touching any pad; index 7 is stored with its inversion 3 as
// given.
TEST (ProcessorState, SetPadRefusesIndexesOutsideTheEight)
{
    MarivelAudioProcessor p;
    p.setPads (somePads());
    p.setPad (-1, { 1, 1, 1, 1 });
    p.setPad (8, { 1, 1, 1, 1 });
    EXPECT_TRUE (samePads (p.getCurrentPads(), somePads()));
    p.setPad (7, { 1, 2, 3, -1 });
    EXPECT_EQ (p.getCurrentPads().pads[7].inversion, 3);
}

// Regenerating from a seed leaves parameters alone and depends only on the seed: a processor with
// other parameter values gets the same pads as a fresh one.
TEST (ProcessorState, RegeneratedPadsKeepParameters)
{
    MarivelAudioProcessor p;
    set (p, "root", 2);
    set (p, "maxVoices", 7);
    p.regeneratePads (12345);
    EXPECT_EQ (valueOf (p, "root"), 2);
    EXPECT_EQ (valueOf (p, "maxVoices"), 7);
    MarivelAudioProcessor q;
    q.regeneratePads (12345);
    EXPECT_TRUE (samePads (p.getCurrentPads(), q.getCurrentPads()));
}

// A host thread restores one block 100 times while this thread edits pads, learned shape and
// preset name and saves the tree 300 times. Which writer wins is not checked, only that the end
// state keeps every range.
TEST (ProcessorState, HostRestoreOnItsOwnThreadWhileTheInterfaceEdits)
{
    MarivelAudioProcessor p;
    MarivelAudioProcessor source;
    source.setPads (somePads());
    const auto block = stateOf (source);

    std::thread host ([&] {
        for (int i = 0; i < 100; ++i)
            restore (p, block);
    });
    for (int i = 0; i < 300; ++i)
    {
        p.setPad (i % 8, { (int8_t) (i % 12), 1, 4, 0 });
        p.setLearnedShape (minorSeventh());
        p.getPresetStore().setPresetNameAndBank ("n" + juce::String (i), "USER");
        (void) p.getPresetStore().getPresetName();
        (void) p.createStateTree();
    }
    host.join();
    expectValidState (p);
}

// Mutates a valid block 300 times and restores each result into the same processor, which must
// stay in range after each; whatever is left must then round-trip byte for byte.
TEST (ProcessorState, FuzzedBlocksNeverBreakTheState)
{
    MarivelAudioProcessor source;
    source.setPads (somePads());
    source.setLearnedShape (minorSeventh());
    source.getPresetStore().setPresetNameAndBank ("Fuzz", "USER");
    const auto seed = stateOf (source);

    MarivelAudioProcessor p;
    // A fixed seed makes each run mutate the same bytes, so a failure repeats.
    std::mt19937 rng (20240611);
    // Drawn a third of the time in the random-text case, so the bytes often resemble markup and
    // the tag names.
    const char markup[] = "<>/=\"&;MARIVELPADS ";
    for (int iteration = 0; iteration < 300; ++iteration)
    {
        juce::MemoryBlock block = seed;
        auto* bytes = static_cast<uint8_t*> (block.getData());
        switch (iteration % 4)
        {
            case 0: // flip a few bytes of the text
                // One to eight bytes, all at index 8 or beyond, so the magic and length field stay
                // intact.
                for (int k = 0; k < 1 + (int) (rng() % 8); ++k)
                    bytes[8 + rng() % (block.getSize() - 8)] = (uint8_t) rng();
                break;
            case 1: // cut anywhere
                // Any size from 0 up to one byte short of the full block.
                block.setSize (rng() % block.getSize());
                break;
            case 2: // random length field
            {
                // A random length, which can be zero, negative when signed, or beyond the block.
                const auto length = (uint32_t) rng();
                std::memcpy (bytes + 4, &length, 4);
                break;
            }
            default: // random bytes after a valid header
            {
                // Keeps the seed's magic and length field, then 1 to 300 text bytes; bytes is
                // fetched again because resizing can move the data.
                block.setSize (9 + rng() % 300);
                bytes = static_cast<uint8_t*> (block.getData());
                for (size_t k = 8; k < block.getSize(); ++k)
                    bytes[k] = rng() % 3 == 0 ? (uint8_t) markup[rng() % (sizeof (markup) - 1)] : (uint8_t) rng();
                break;
            }
        }
        restore (p, block);
        expectValidState (p);
        // A failed ASSERT inside expectValidState only leaves that helper, so the loop stops here
        // instead of fuzzing on from a broken state.
        if (::testing::Test::HasFatalFailure())
            return;
    }
    // Whatever survived saves and restores again unchanged.
    MarivelAudioProcessor q;
    restore (q, stateOf (p));
    EXPECT_EQ (stateOf (q), stateOf (p));
}
