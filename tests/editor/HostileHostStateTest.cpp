// Host states edited, damaged or grown by hand: whatever a restore accepts, the plug-in saves again in
// a form its own restore accepts with the same settings, the save dialog opens on the restored name,
// and an export under that name is quick and gets a clean file name.

#include "HostStateBlocks.h"
#include "PanelTestSupport.h"
#include "SameRecords.h"
#include "TempUserFolders.h"

#include "MidiDragPill.h"
#include "PluginProcessor.h"
#include "PresetTexts.h"
#include "StateXml.h"
#include "panels/PresetBar.h"
#include "panels/DialogOwner.h"
#include "panels/SavePanel.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using marivel::LearnedShape;
using marivel::PadSet;
using marivel::parseLearnedText;

using namespace paneltest;

namespace
{
size_t textBytesOf (const juce::MemoryBlock& block)
{
    return block.getSize() - 9;
}

struct Settings
{
    std::map<juce::String, float> values;
    PadSet pads;
    LearnedShape learned;
    juce::String name, bank;

    explicit Settings (MarivelAudioProcessor& p)
        : pads (p.getCurrentPads()),
          learned (p.getCurrentLearned()),
          name (p.getPresetStore().getPresetName()),
          bank (p.getPresetStore().getPresetBank())
    {
        for (auto* parameter : p.getParameters())
        {
            const auto id = dynamic_cast<juce::RangedAudioParameter*> (parameter)->paramID;
            values[id] = p.getParameterState().getRawParameterValue (id)->load();
        }
    }

    bool operator== (const Settings& o) const
    {
        return values == o.values && samePads (pads, o.pads) && sameLearned (learned, o.learned) && name == o.name
            && bank == o.bank;
    }
};

bool isCleanName (const juce::String& name)
{
    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const bool control = c < 0x20 || (c >= 0x7f && c <= 0x9f);
        const bool bidirectional =
            (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) || c == 0x200e || c == 0x200f;
        const bool surrogate = c >= 0xd800 && c <= 0xdfff;
        if (control || bidirectional || surrogate)
            return false;
    }
    return true;
}

// The state of an instance with settings, pads and a learned shape away from their defaults.
std::unique_ptr<juce::XmlElement> settledState()
{
    MarivelAudioProcessor p;
    setParameterById (p.getParameterState(), "root", 7.0f);
    setParameterById (p.getParameterState(), "maxVoices", 5.0f);
    PadSet pads;
    for (int i = 0; i < 8; ++i)
        pads.pads[i] = { (int8_t) (i + 1), (int8_t) (9 - i), (int8_t) (i % 5), (int8_t) (i % 5 - 2) };
    p.setPads (pads);
    p.setLearnedShape (parseLearnedText ("0 3 7 10"));
    p.getPresetStore().setPresetNameAndBank ("Base", "USER");
    return p.createStateTree().createXml();
}

juce::String stateText (const juce::XmlElement& xml)
{
    return xml.toString (juce::XmlElement::TextFormat().singleLine());
}

// Only the root parameter of ours, and foreign elements up to `elements` in all: a save adds the
// missing parameters, the pads and the learned shape.
void fillWithForeignElements (juce::XmlElement& x, int elements)
{
    for (int i = x.getNumChildElements(); --i >= 0;)
        if (auto* child = x.getChildElement (i); child->getStringAttribute ("id") != "root")
            x.removeChildElement (child, true);
    while (x.getNumChildElements() < elements - 1)
        x.createNewChildElement ("EXTRA");
}

struct HostileHostStateTest : ::testing::Test
{
    TempUserFolders folders;
};
} // namespace

TEST_F (HostileHostStateTest, EveryAcceptedStateComesBackFromItsOwnSave)
{
    struct Case
    {
        const char* what;
        std::function<void (juce::XmlElement&)> edit;
        std::function<juce::String (const juce::String&)> editText = [] (const juce::String& text) { return text; };
        // What the restore must have read, beyond the root parameter every case keeps.
        std::function<void (const Settings&)> expectRead = [] (const Settings&) {};
    };
    const auto unchanged = [] (juce::XmlElement&) {};
    // An attribute written a second time, in the text: the first one is read, and saved.
    const auto writtenTwice = [] (const char* first, juce::String second) {
        return [first, second] (const juce::String& text) {
            EXPECT_TRUE (text.contains (first)) << first;
            return text.replaceFirstOccurrenceOf (first, juce::String (first) + " " + second);
        };
    };
    const auto namedBase = [] (const Settings& s) { EXPECT_EQ (s.name, "Base"); };
    const Case cases[] = {
        { "1,000,000-character name", [] (juce::XmlElement& x) { x.setAttribute ("presetName", juce::String::repeatedString ("Long ", 200000)); } },
        { "1,000,000-character bank", [] (juce::XmlElement& x) { x.setAttribute ("presetBank", juce::String::repeatedString ("B", 1000000)); } },
        { "4,093 elements, few of them ours", [] (juce::XmlElement& x) { fillWithForeignElements (x, 4093); } },
        { "as many elements as a restore reads", [] (juce::XmlElement& x) { fillWithForeignElements (x, maxStateXmlElements); } },
        { "as many attributes as a restore reads, and no name or bank yet", [] (juce::XmlElement& x)
          {
              x.removeAttribute ("presetName"); // a preset load adds them later
              x.removeAttribute ("presetBank");
              for (int i = 0; i < maxStateXmlAttributes; ++i)
                  x.setAttribute ("a" + juce::String (i), i);
          } },
        { "700 KB of text", [] (juce::XmlElement& x) { x.setAttribute ("note", "NOTE"); },
          // Raw UTF-8, as a host may hold it: written back, every é becomes "&#233;", three times as long.
          [] (const juce::String& text) { return text.replace ("NOTE", juce::String::repeatedString (utf8 ("\xc3\xa9"), 350000)); } },
        { "parameter value written twice", unchanged, writtenTwice ("id=\"root\" value=\"7.0\"", "value=\"4.0\"") },
        { "parameter id written twice", unchanged, writtenTwice ("id=\"root\"", "id=\"nothing\"") },
        { "name written twice", unchanged, writtenTwice ("presetName=\"Base\"", "presetName=\"Other\""), namedBase },
        { "bank written twice", unchanged, writtenTwice ("presetBank=\"USER\"", "presetBank=\"RANDOM\""),
          [] (const Settings& s) { EXPECT_EQ (s.bank, "USER"); } },
        { "pad field written twice", unchanged, writtenTwice ("<PAD degree=\"1\"", "degree=\"9\""),
          [] (const Settings& s) { EXPECT_EQ (s.pads.pads[0].degree, 1); } },
        // Inside the read limit, but three times as long once saved (every é escaped).
        { "700 KB name written second", unchanged,
          writtenTwice ("presetName=\"Base\"", "presetName=\"" + juce::String::repeatedString (utf8 ("\xc3\xa9"), 350000) + "\""),
          namedBase },
        { "control and override characters", [] (juce::XmlElement& x)
          {
              x.setAttribute ("presetName", utf8 ("Evil\xe2\x80\xae" "3pm.exe\x01\xc2\x85\xe2\x81\xa6 end"));
          } },
        { "lone surrogate", [] (juce::XmlElement& x)
          {
              juce::String name ("Solo ");
              name += (juce::juce_wchar) 0xd800;
              x.setAttribute ("presetName", name); // written as &#55296;, as earlier builds did
          } },
    };

    const auto base = settledState();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto xml = std::make_unique<juce::XmlElement> (*base);
        c.edit (*xml);

        MarivelAudioProcessor first;
        const auto hostile = blockFor (c.editText (stateText (*xml)));
        first.setStateInformation (hostile.getData(), (int) hostile.getSize());
        ASSERT_EQ (first.getParameterState().getRawParameterValue ("root")->load(), 7.0f) << "not accepted";
        const Settings restored (first);
        c.expectRead (restored);
        EXPECT_LE (restored.name.length(), maxPresetNameLength);
        EXPECT_LE (restored.bank.length(), maxPresetNameLength);
        EXPECT_TRUE (isCleanName (restored.name)) << restored.name;

        // A preset load after the restore changes the name and bank, then the host saves.
        const auto saved = stateOf (first);
        EXPECT_LE (textBytesOf (saved), maxSavedStateBytes);
        MarivelAudioProcessor second;
        second.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_TRUE (Settings (second) == restored);

        first.getPresetStore().setPresetNameAndBank (
            juce::String::repeatedString (utf8 ("\xf4\x8f\xbf\xbf"), maxPresetNameLength),
            juce::String::repeatedString (utf8 ("\xf4\x8f\xbf\xbf"), maxPresetNameLength));
        const auto renamed = stateOf (first);
        MarivelAudioProcessor third;
        third.setStateInformation (renamed.getData(), (int) renamed.getSize());
        EXPECT_TRUE (Settings (third) == Settings (first));

        // SAVE opens on the restored name, within the field's own limit.
        juce::Component window;
        window.setSize (1000, 470);
        DialogOwner dialogs (window);
        PresetBar bar (second, dialogs);
        window.addAndMakeVisible (bar);
        bar.setBounds (300, 6, 420, 26);
        bar.openSavePanel();
        ASSERT_NE (bar.getSavePanel(), nullptr);
        EXPECT_LE (bar.getSavePanel()->getNameEditor().getText().length(), maxPresetNameLength);
        EXPECT_TRUE (snapshot (window).isValid());

        // The export under that name is quick and gets a clean file name.
        MidiDragPill pill (second);
        juce::String status;
        pill.onStatus = [&status] (const juce::String& text, bool) { status = text; };
        const auto start = juce::Time::getMillisecondCounterHiRes();
        pill.handleMenuChoice (3);
        // A generous guard against a name handled character by character, not a timing.
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 3000.0);
        EXPECT_EQ (status, utf8 ("EXPORT\xc3\x89"));
        const auto exported = second.getMidiExportFolder().findChildFiles (juce::File::findFiles, false, "*.mid");
        ASSERT_EQ (exported.size(), 1);
        EXPECT_TRUE (isCleanName (exported[0].getFileName())) << exported[0].getFileName();
        EXPECT_LE (exported[0].getFileName().length(), 128);
        exported[0].deleteFile();
    }
}

TEST_F (HostileHostStateTest, StatesEarlierBuildsWroteBeyondTheirOwnLimitsAreTakenBack)
{
    // What an earlier build saved after accepting a state at its limits: its own elements, name and
    // bank took the state past them, and it refused its own save.
    const auto base = settledState();
    struct Case
    {
        const char* what;
        std::function<void (juce::XmlElement&)> edit;
    };
    const Case cases[] = {
        { "4,096 elements and ours", [] (juce::XmlElement& x)
          {
              while (x.getNumChildElements() < maxSavedStateElements)
                  x.createNewChildElement ("EXTRA");
          } },
        { "256 attributes and the name and bank", [] (juce::XmlElement& x)
          {
              for (int i = 0; i < maxSavedStateAttributes; ++i)
                  x.setAttribute ("a" + juce::String (i), i);
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto xml = std::make_unique<juce::XmlElement> (*base);
        c.edit (*xml);
        const auto text = stateText (*xml);
        ASSERT_TRUE (xml->getNumChildElements() >= maxSavedStateElements
                     || xml->getNumAttributes() > maxSavedStateAttributes);

        MarivelAudioProcessor p;
        const auto block = blockFor (text);
        p.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (p.getParameterState().getRawParameterValue ("root")->load(), 7.0f);
        EXPECT_EQ (p.getPresetStore().getPresetName(), "Base");
        EXPECT_LE (textBytesOf (stateOf (p)), maxSavedStateBytes);
    }
}
