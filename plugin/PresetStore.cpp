/*
 * Keeps the plug-in's presets: random settings drawn per style, factory presets from a table, and
 * user presets stored as XML files in a folder under Documents. The free functions turn typed or
 * loaded names into cleaned names and legal file names, and push every value into a parameter
 * inside a host gesture. Each PresetStore method that loads or randomises a preset takes the
 * plug-in state's lock, sets parameters and pads, records the name and bank, sets factoryIndex and
 * marks the state changed. syncFactoryIndexWithState rebuilds factoryIndex from the restored name
 * and bank.
 */
#include "PresetStore.h"

#include "ChoiceValues.h"
#include "FactoryPresets.h"
#include "HarmonyTables.h"
#include "NameCharacters.h"
#include "NoteValues.h"
#include "PluginState.h"
#include "PresetTexts.h"
#include "Progression.h"
#include "SafeFileWrite.h"
#include "StateXml.h"
#include "UntrustedFiles.h"
#include "UserFolders.h"
#include "Utf8Text.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

using marivel::BassChoice;
using marivel::ChordType;
using marivel::DurationMode;
using marivel::generateProgression;
using marivel::getFactoryPresets;
using marivel::Inversion;
using marivel::ParamIndex;
using marivel::parseLearnedText;
using marivel::parsePadsText;
using marivel::Spread;
using marivel::StrumDirection;
using marivel::Style;
using marivel::styleScales;
using marivel::toInt;
using marivel::VelocityMode;

namespace
{
const char* const presetFolderPath = "KESTROV Rizovuz/Marivel/Presets"; // inside the Documents folder
const char* const presetExtension = ".mvpreset";

constexpr juce::juce_wchar replacementCharacter = 0xfffd;

// Only the part before the first dot counts, trimmed and upper-cased, so "con.txt" and " nul "
// both match. COM and LPT match only with a single digit 1 to 9: "COM1" matches, "COM0" and
// "COM10" do not.
bool isWindowsDeviceName (const juce::String& name)
{
    const auto stem = name.upToFirstOccurrenceOf (".", false, false).trim().toUpperCase();
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL")
        return true;
    const bool numbered = (stem.startsWith ("COM") || stem.startsWith ("LPT")) && stem.length() == 4;
    return numbered && stem.getLastCharacter() >= '1' && stem.getLastCharacter() <= '9';
}

// The store's draws, in the forms the random settings use.
struct Draws
{
    juce::Random& random;

    int below (int n) { return random.nextInt (n); }
    bool chance (float p) { return random.nextFloat() < p; }
    float range (float lo, float hi) { return lo + (hi - lo) * random.nextFloat(); }
    // Each entry is equally likely, so a repeated entry weighs more: Close listed twice among five
    // spreads comes up two times in five. The list must not be empty.
    float pick (std::initializer_list<int> list)
    {
        return static_cast<float> (list.begin()[below (static_cast<int> (list.size()))]);
    }
    // Setting the low bit makes the seed odd and so never zero.
    uint32_t seed() { return static_cast<uint32_t> (random.nextInt()) | 1u; }
};

// Mental and any value outside the switch get the last list. Ninth appears twice in the deep list
// and Seventh twice in the tech-house list, which doubles their chance.
std::initializer_list<int> chordTypesForStyle (int style)
{
    static constexpr std::initializer_list<int> deep = { toInt (ChordType::Seventh), toInt (ChordType::Ninth),
                                                         toInt (ChordType::Ninth), toInt (ChordType::Eleventh),
                                                         toInt (ChordType::Add9) };
    static constexpr std::initializer_list<int> hypnotic = { toInt (ChordType::Sus2), toInt (ChordType::Sus4),
                                                             toInt (ChordType::Seventh), toInt (ChordType::Ninth),
                                                             toInt (ChordType::Triad) };
    static constexpr std::initializer_list<int> techHouse = { toInt (ChordType::Seventh), toInt (ChordType::Seventh),
                                                              toInt (ChordType::Ninth), toInt (ChordType::Triad) };
    static constexpr std::initializer_list<int> other = { toInt (ChordType::Triad), toInt (ChordType::Fourths),
                                                          toInt (ChordType::Cluster), toInt (ChordType::Sus2),
                                                          toInt (ChordType::Fifth) };
    switch (static_cast<Style> (style))
    {
        case Style::DeepHouse: return deep;
        case Style::Hypnotic: return hypnotic;
        case Style::TechHouse: return techHouse;
        case Style::Mental: break;
    }
    return other;
}
} // namespace

//==============================================================================
float defaultInOwnUnits (const juce::RangedAudioParameter& parameter)
{
    // The default is clamped to 0..1 before it is converted, so a stray default still maps into
    // the range.
    return parameter.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter.getDefaultValue()));
}

void setParameterWithGesture (juce::RangedAudioParameter& parameter, float value)
{
    // Nothing a program computes may put a non-number into a parameter.
    if (! std::isfinite (value))
        value = defaultInOwnUnits (parameter);
    parameter.beginChangeGesture();
    // snapToLegalValue clamps into the range and rounds to the step before the value is normalised
    // for the host.
    parameter.setValueNotifyingHost (
        parameter.convertTo0to1 (parameter.getNormalisableRange().snapToLegalValue (value)));
    parameter.endChangeGesture();
}

void setParameterById (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    // An unknown id changes nothing.
    if (auto* parameter = state.getParameter (id))
        setParameterWithGesture (*parameter, value);
}

bool isKeptOnPresetLoad (const juce::String& id)
{
    // resetParameters skips these four ids, so loading a preset leaves them as they are.
    return id == "outChannel" || id == "preview" || id == "previewLevel" || id == "padBase";
}

// Only kept characters count toward the limit, and skipped control characters do not. Reading
// stops once 60 characters are kept, so a very long name is never scanned to its end. Four bytes
// are reserved per character, the most one UTF-8 character needs.
juce::String cleanPresetName (const juce::String& name)
{
    juce::String clean;
    clean.preallocateBytes (static_cast<size_t> (maxPresetNameLength) * 4);
    int kept = 0;
    for (auto p = name.getCharPointer(); ! p.isEmpty() && kept < maxPresetNameLength;)
    {
        const auto c = p.getAndAdvance();
        if (isControlCharacter (c) || isBidirectionalControl (c))
            continue;
        clean += isUnwritableCodePoint (c) ? replacementCharacter : c;
        ++kept;
    }
    return clean;
}

juce::String presetNameForFile (const juce::File& file)
{
    return cleanPresetName (file.getFileNameWithoutExtension());
}

juce::String makeLegalPresetName (const juce::String& typed)
{
    // Leading dots and tildes could make ".", "..", a hidden file or a home-relative path.
    auto legal = juce::File::createLegalFileName (cleanPresetName (typed).trim()).trimCharactersAtStart (".~ ").trim();
    // For example "..~ Bass" becomes "Bass", and "con" becomes empty.
    return isWindowsDeviceName (legal) ? juce::String() : legal;
}

juce::File getPresetFolder()
{
    const auto documents = getUserDocumentsFolder();
    // File() stands for "no Documents folder", and callers test for it.
    return documents == juce::File() ? juce::File() : documents.getChildFile (presetFolderPath);
}

juce::String getPresetFolderText()
{
    // Each slash is spaced out for display.
    return "Documents / " + juce::String (presetFolderPath).replace ("/", " / ");
}

juce::File getUserPresetFile (const juce::String& name)
{
    const auto folder = getPresetFolder();
    const auto legal = makeLegalPresetName (name);
    // Either failure yields File(), which saveUserPreset refuses.
    if (folder == juce::File() || legal.isEmpty())
        return {};
    return folder.getChildFile (legal + presetExtension);
}

//==============================================================================
PresetStore::PresetStore (PluginState& owner) : pluginState (&owner) {}

void PresetStore::rerollPads()
{
    pluginState->regeneratePads (Draws { random }.seed());
}

// The order of draws matters: with a seed set through setSeed, the same sequence of draws gives
// the same preset. Draws made only on some branches, such as the strum chance, shift every later
// draw.
void PresetStore::randomisePreset()
{
    const juce::ScopedLock lock (pluginState->getLock());
    auto& state = pluginState->getParameterState();
    Draws draw { random };
    const int style = pluginState->readParameters().rounded (ParamIndex::style);
    const auto scales = styleScales (style);

    setParameterById (state, "scale", draw.pick ({ scales.scales[0], scales.scales[1], scales.scales[2] }));
    setParameterById (state, "chordType", draw.pick (chordTypesForStyle (style)));
    setParameterById (state, "inversion",
                      draw.chance (0.75f) ? static_cast<float> (toInt (Inversion::Auto))
                                          : static_cast<float> (draw.below (3)));
    setParameterById (state, "spread",
                      draw.pick ({ toInt (Spread::Close), toInt (Spread::Close), toInt (Spread::Open),
                                   toInt (Spread::Drop2), toInt (Spread::Wide) }));
    setParameterById (state, "maxVoices", static_cast<float> (4 + draw.below (3)));
    setParameterById (state, "bass",
                      static_cast<float> (toInt (draw.chance (0.4f) ? BassChoice::OneOctaveDown : BassChoice::Off)));
    // lowNote runs 45 to 54, and highNote adds the same offset plus 0 to 9 more. With offset 3 and
    // extra 5 the range is 48 to 79, always 26 to 35 semitones wide.
    const int lowOffset = draw.below (10);
    setParameterById (state, "lowNote", static_cast<float> (45 + lowOffset));
    setParameterById (state, "highNote", static_cast<float> (71 + lowOffset + draw.below (10)));
    // Tech house is always fixed, hypnotic is fixed four times in ten, and other styles never are.
    const bool fixed = style == toInt (Style::TechHouse) || (style == toInt (Style::Hypnotic) && draw.chance (0.4f));
    setParameterById (state, "durMode", static_cast<float> (toInt (fixed ? DurationMode::Fixed : DurationMode::Held)));
    setParameterById (state, "duration", draw.pick ({ 2, 3, 5, 6 }));
    // The chance is drawn only when the duration is not fixed, and a fixed duration always gets no
    // strum.
    setParameterById (state, "strum", (! fixed && draw.chance (0.6f)) ? draw.range (6.0f, 45.0f) : 0.0f);
    setParameterById (state, "strumDir",
                      draw.pick ({ toInt (StrumDirection::Up), toInt (StrumDirection::Up), toInt (StrumDirection::Down),
                                   toInt (StrumDirection::Alternate) }));
    setParameterById (state, "humanTime", draw.range (0.0f, 8.0f));
    setParameterById (state, "humanVel", draw.range (0.0f, 10.0f));
    // The velocity curve is used only with fixed durations, and is set to zero otherwise.
    setParameterById (state, "velMode", static_cast<float> (toInt (fixed ? VelocityMode::Curve : VelocityMode::Key)));
    setParameterById (state, "velCurve", fixed ? draw.range (0.2f, 0.6f) : 0.0f);

    // The scale is read back rather than taken from the draw, so the progression uses the value
    // the parameter actually holds after snapping.
    const int scale = pluginState->readParameters().rounded (ParamIndex::scale);
    pluginState->setPads (generateProgression (style, scale, draw.seed()));

    factoryIndex = -1;
    // The counter wraps silently, so names restart after the largest unsigned value.
    ++randomCount;
    setPresetNameAndBank ("Random #" + juce::String (randomCount), randomBank);
    pluginState->markStateChanged();
}

void PresetStore::loadFactoryPreset (int index)
{
    const auto& presets = getFactoryPresets();
    // The unsigned cast turns a negative index into a huge one, so one comparison rejects both
    // negative and too-large indices.
    if (static_cast<size_t> (static_cast<unsigned> (index)) >= presets.size())
        return;
    const auto& preset = presets[static_cast<size_t> (index)];

    const juce::ScopedLock lock (pluginState->getLock());
    // Resetting first gives every parameter the preset does not list its default, apart from the
    // four kept ones.
    resetParameters();
    for (const auto& value : preset.values)
        setParameterById (pluginState->getParameterState(), value.id, value.value);
    pluginState->setPads (parsePadsText (preset.pads));
    // The learned shape is replaced only when the preset carries one.
    if (preset.learned != nullptr)
        pluginState->setLearnedShape (parseLearnedText (preset.learned));

    factoryIndex = index;
    setPresetNameAndBank (utf8 (preset.name), utf8 (preset.category));
    pluginState->markStateChanged();
}

bool PresetStore::loadUserPreset (const juce::File& file)
{
    // Everything is checked before anything changes: a bad file leaves the instance as it was.
    juce::String text;
    // Reading, parsing and the root tag check all happen before the lock is taken and before any
    // state changes.
    if (! readStateXmlFile (file, text))
        return false;
    const auto xml = parseStateXml (text);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase ("MARIVEL"))
        return false;

    const juce::ScopedLock lock (pluginState->getLock());
    pluginState->applyStateTree (treeFromXml (*xml), true);
    factoryIndex = -1;
    // The shown name comes from the file name, not from any name stored inside the file.
    setPresetNameAndBank (presetNameForFile (file), userBank);
    pluginState->markStateChanged();
    return true;
}

bool PresetStore::saveUserPreset (const juce::String& name)
{
    const auto legal = makeLegalPresetName (name);
    // The file name is derived again from the same typed name, so legal matches the file's stem.
    const auto file = getUserPresetFile (name);
    if (legal.isEmpty() || file == juce::File())
        return false;

    // The name and bank go into the saved tree first and into the instance only once the file is
    // safely on disk, so a failed save changes nothing. A restore cannot slip in between.
    const juce::ScopedLock lock (pluginState->getLock());
    auto tree = pluginState->createPresetTree();
    tree.setProperty ("presetName", legal, nullptr);
    tree.setProperty ("presetBank", userBank, nullptr);
    const auto xml = tree.createXml();
    if (xml == nullptr)
        return false;
    juce::MemoryOutputStream text;
    xml->writeTo (text);
    if (! writeFileAtomically (file, text.getData(), text.getDataSize()))
        return false;

    // Only a write that reached the disk updates the instance's name and bank.
    factoryIndex = -1;
    setPresetNameAndBank (legal, userBank);
    return true;
}

juce::Array<juce::File> PresetStore::getUserPresetFiles() const
{
    const auto folder = getPresetFolder();
    if (folder == juce::File() || ! folder.isDirectory())
        return {};
    auto files = listRegularFiles (folder, presetExtension);
    // Paths that differ only in case are ordered case-sensitively, so "A.mvpreset" comes before
    // "a.mvpreset" and the list order never depends on the listing.
    std::stable_sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b) {
        const int folded = a.getFullPathName().compareIgnoreCase (b.getFullPathName());
        return folded != 0 ? folded < 0 : a.getFullPathName() < b.getFullPathName();
    });
    return files;
}

juce::String PresetStore::getPresetName() const
{
    return pluginState->getPresetName();
}

juce::String PresetStore::getPresetBank() const
{
    return pluginState->getPresetBank();
}

void PresetStore::setPresetNameAndBank (const juce::String& name, const juce::String& bank)
{
    pluginState->setPresetNameAndBank (name, bank);
}

void PresetStore::resetParameters()
{
    // Parameters that are not ranged are left alone.
    for (auto* parameter : pluginState->getParameterState().processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (! isKeptOnPresetLoad (ranged->paramID))
                setParameterWithGesture (*ranged, defaultInOwnUnits (*ranged));
}

void PresetStore::syncFactoryIndexWithState()
{
    const auto name = getPresetName();
    const auto bank = getPresetBank();
    const auto& presets = getFactoryPresets();
    int match = -1;
    // The loop stops at the first factory entry whose name and bank both match, and factoryIndex
    // stays -1 when none does.
    for (size_t i = 0; i < presets.size() && match < 0; ++i)
        if (name == utf8 (presets[i].name) && bank == utf8 (presets[i].category))
            match = static_cast<int> (i);
    factoryIndex = match;
    // After a host restore, which may have brought another name and bank.
    pluginState->countChange();
}
