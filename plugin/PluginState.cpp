#include "PluginState.h"

#include "ChoiceValues.h"
#include "HarmonyTables.h"
#include "PresetStore.h"
#include "PresetTexts.h"
#include "Progression.h"
#include "StateXml.h"

#include <cmath>

using marivel::generateProgression;
using marivel::HarmonyMode;
using marivel::indexOf;
using marivel::Inversion;
using marivel::LearnCapture;
using marivel::LearnedShape;
using marivel::learnedShapeChoice;
using marivel::learnedShapeToText;
using marivel::PadSet;
using marivel::PadSlot;
using marivel::parameterIds;
using marivel::ParamIndex;
using marivel::parseLearnedText;
using marivel::readSaturatingInt;
using marivel::toInt;

namespace
{
constexpr uint32_t stateBlockMagic = 0x21324356; // "VC2!" little-endian
constexpr int numPads = 8;
constexpr int maxLearnedIntervals = 8;
const char* const stateTreeType = "MARIVEL";

// A stored value as the parameter may take it: not-a-number and infinities give the default,
// anything else is clamped into the range (in double first, so a huge number cannot overflow a float).
float sanitisedValue (const juce::var& stored, const juce::RangedAudioParameter& parameter)
{
    const double read = stored.toString().getDoubleValue();
    if (! std::isfinite (read))
        return defaultInOwnUnits (parameter);
    const auto& range = parameter.getNormalisableRange();
    return static_cast<float> (juce::jlimit (static_cast<double> (range.start), static_cast<double> (range.end), read));
}

juce::Array<juce::RangedAudioParameter*> rangedParameters (juce::AudioProcessor& processor)
{
    juce::Array<juce::RangedAudioParameter*> result;
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            result.add (ranged);
    return result;
}

bool isParameterId (const juce::String& id, const juce::Array<juce::RangedAudioParameter*>& parameters)
{
    for (auto* parameter : parameters)
        if (parameter->paramID == id)
            return true;
    return false;
}

// The parameter state binds every child carrying a parameter's id, the last one winning, whatever
// was checked; only the first may stay.
void removeDuplicateParameterChildren (juce::ValueTree& tree,
                                       const juce::Array<juce::RangedAudioParameter*>& parameters)
{
    juce::StringArray seen;
    for (int i = 0; i < tree.getNumChildren();)
    {
        const auto id = tree.getChild (i).getProperty ("id").toString();
        if (isParameterId (id, parameters))
        {
            if (seen.contains (id))
            {
                tree.removeChild (i, nullptr);
                continue;
            }
            seen.add (id);
        }
        ++i;
    }
}

void sanitiseParameterValues (juce::ValueTree& tree, const juce::Array<juce::RangedAudioParameter*>& parameters)
{
    removeDuplicateParameterChildren (tree, parameters);
    for (auto* parameter : parameters)
    {
        auto child = tree.getChildWithProperty ("id", parameter->paramID);
        if (child.isValid())
            child.setProperty ("value", sanitisedValue (child.getProperty ("value"), *parameter), nullptr);
    }
}

int readIntProperty (const juce::ValueTree& tree, const char* name, int fallback)
{
    const auto* stored = tree.getPropertyPointer (name);
    return stored == nullptr ? fallback : readSaturatingInt (stored->toString().toRawUTF8());
}

int8_t clampedField (int value, int lo, int hi)
{
    return static_cast<int8_t> (juce::jlimit (lo, hi, value));
}

PadSet padsFromTree (const juce::ValueTree& padsTree)
{
    PadSet pads;
    for (int i = 0; i < numPads && i < padsTree.getNumChildren(); ++i)
    {
        const auto child = padsTree.getChild (i);
        auto& pad = pads.pads[i];
        pad.degree = clampedField (readIntProperty (child, "degree", 0), 0, 11);
        pad.type = clampedField (readIntProperty (child, "type", 5), 0, 11);
        pad.inversion =
            clampedField (readIntProperty (child, "inversion", toInt (Inversion::Auto)), 0, toInt (Inversion::Auto));
        pad.octave = clampedField (readIntProperty (child, "octave", 0), -2, 2);
    }
    return pads;
}

juce::ValueTree padsToTree (const PadSet& pads)
{
    juce::ValueTree tree ("PADS");
    for (const auto& pad : pads.pads)
    {
        juce::ValueTree child ("PAD");
        child.setProperty ("degree", static_cast<int> (pad.degree), nullptr);
        child.setProperty ("type", static_cast<int> (pad.type), nullptr);
        child.setProperty ("inversion", static_cast<int> (pad.inversion), nullptr);
        child.setProperty ("octave", static_cast<int> (pad.octave), nullptr);
        tree.appendChild (child, nullptr);
    }
    return tree;
}

// A parameter that a restored tree left without a value gets a child without one in the parameter state,
// which the framework fills only once the value changes; the next restore would read it as 0.
void writeMissingParameterValues (juce::ValueTree& tree, const juce::Array<juce::RangedAudioParameter*>& parameters)
{
    for (auto* parameter : parameters)
    {
        auto child = tree.getChildWithProperty ("id", parameter->paramID);
        if (child.isValid() && ! child.hasProperty ("value"))
            child.setProperty ("value", parameter->convertFrom0to1 (parameter->getValue()), nullptr);
    }
}

void appendPadsAndLearned (juce::ValueTree& tree, const PadSet& pads, const LearnedShape& shape)
{
    tree.appendChild (padsToTree (pads), nullptr);
    juce::ValueTree learned ("LEARNED");
    learned.setProperty ("intervals", juce::String (learnedShapeToText (shape)), nullptr);
    tree.appendChild (learned, nullptr);
}

void removeChildrenOfType (juce::ValueTree& tree, const char* type)
{
    for (int i = tree.getNumChildren(); --i >= 0;)
        if (tree.getChild (i).hasType (type))
            tree.removeChild (i, nullptr);
}

// The parts of a state tree this plug-in reads itself: the preset's name and bank on the root and the
// parameters' children with their id and value. The pads and the learned shape are written afresh
// from this state's own copies on every save.
void keepOnlyOwnParts (juce::ValueTree& tree, const juce::Array<juce::RangedAudioParameter*>& parameters)
{
    for (int i = tree.getNumProperties(); --i >= 0;)
    {
        const auto name = tree.getPropertyName (i);
        if (name != juce::Identifier ("presetName") && name != juce::Identifier ("presetBank"))
            tree.removeProperty (name, nullptr);
    }
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        auto child = tree.getChild (i);
        if (! isParameterId (child.getProperty ("id").toString(), parameters))
        {
            tree.removeChild (i, nullptr);
            continue;
        }
        child.removeAllChildren (nullptr);
        for (int j = child.getNumProperties(); --j >= 0;)
        {
            const auto name = child.getPropertyName (j);
            if (name != juce::Identifier ("id") && name != juce::Identifier ("value"))
                child.removeProperty (name, nullptr);
        }
    }
}

// A restored or loaded name is cleaned and cut where it comes in, so every view, file name and save
// after it can take it as it is.
void cleanPresetNameAndBank (juce::ValueTree& tree)
{
    for (const char* property : { "presetName", "presetBank" })
        if (const auto* stored = tree.getPropertyPointer (property))
            tree.setProperty (property, cleanPresetName (stored->toString()), nullptr);
}

struct TreeCounts
{
    int elements = 0;
    int mostAttributes = 0;
};

void countTree (const juce::ValueTree& tree, TreeCounts& counts)
{
    ++counts.elements;
    counts.mostAttributes = juce::jmax (counts.mostAttributes, tree.getNumProperties());
    for (const auto& child : tree)
        countTree (child, counts);
}

// Room kept in a saved state for what may change before the next save: the preset's name and bank
// (two attributes of at most sixty characters, each at most ten bytes once escaped) and the text of
// the parameters' values.
constexpr size_t roomForLaterChangesBytes = 16384;
constexpr int roomForLaterAttributes = 2;

// True when the state, saved now or after the name, bank or parameters change, stays within what this
// plug-in writes, so its own restore takes it back.
bool fitsSavingAgain (const juce::ValueTree& saved)
{
    TreeCounts counts;
    countTree (saved, counts);
    if (counts.elements > maxSavedStateElements
        || counts.mostAttributes + roomForLaterAttributes > maxSavedStateAttributes)
        return false;
    const auto xml = saved.createXml();
    if (xml == nullptr)
        return false;
    juce::MemoryOutputStream text;
    xml->writeTo (text, juce::XmlElement::TextFormat().singleLine());
    return text.getDataSize() + roomForLaterChangesBytes <= maxSavedStateBytes;
}

// A restored root spelled in another case is taken as ours, and saved again under our own spelling.
juce::ValueTree withOwnRootType (const juce::ValueTree& tree)
{
    if (tree.hasType (stateTreeType))
        return tree;
    juce::ValueTree renamed (stateTreeType);
    renamed.copyPropertiesAndChildrenFrom (tree, nullptr);
    return renamed;
}
} // namespace

//==============================================================================
PluginState::PluginState (juce::AudioProcessorValueTreeState& parameterState, Owner& stateOwner)
    : parameters (parameterState), owner (stateOwner), currentPads (generateProgression (1, 1, 7))
{
}

juce::ValueTree PluginState::createStateTree()
{
    const juce::ScopedLock lock (stateWriteLock);
    auto tree = parameters.copyState();
    writeMissingParameterValues (tree, rangedParameters (parameters.processor));
    // Every earlier copy goes, so pads a host restore brought along can never come back.
    removeChildrenOfType (tree, "PADS");
    removeChildrenOfType (tree, "LEARNED");
    appendPadsAndLearned (tree, currentPads, currentLearned);
    return tree;
}

juce::ValueTree PluginState::createPresetTree()
{
    const juce::ScopedLock lock (stateWriteLock);
    auto tree = parameters.copyState();
    // A preset load reads nothing else, and the file stays small whatever a host restore brought along.
    const auto ranged = rangedParameters (parameters.processor);
    writeMissingParameterValues (tree, ranged);
    keepOnlyOwnParts (tree, ranged);
    appendPadsAndLearned (tree, currentPads, currentLearned);
    return tree;
}

void PluginState::applyStateTree (const juce::ValueTree& tree, bool isUserPreset)
{
    if (! tree.isValid())
        return;

    // One unit: a host restoring on its own thread never interleaves with a preset load.
    const juce::ScopedLock lock (stateWriteLock);
    auto copy = tree.createCopy();
    const auto ranged = rangedParameters (parameters.processor);
    sanitiseParameterValues (copy, ranged);

    if (isUserPreset)
    {
        // Set one by one inside host gestures.
        for (auto* parameter : ranged)
        {
            if (isKeptOnPresetLoad (parameter->paramID))
                continue;
            const auto child = copy.getChildWithProperty ("id", parameter->paramID);
            const float value =
                child.isValid() ? static_cast<float> (child.getProperty ("value")) : defaultInOwnUnits (*parameter);
            setParameterWithGesture (*parameter, value);
        }
    }
    else
    {
        cleanPresetNameAndBank (copy);
        parameters.replaceState (withOwnRootType (copy));
    }

    const auto padsTree = copy.getChildWithName ("PADS");
    if (padsTree.isValid())
        setPads (padsFromTree (padsTree));

    const auto learnedTree = copy.getChildWithName ("LEARNED");
    const auto intervals = learnedTree.isValid() ? learnedTree.getProperty ("intervals").toString() : juce::String();
    setLearnedShape (parseLearnedText (intervals.toRawUTF8()));

    // A restore keeps only what can be saved and taken back again: when what it brought along would not
    // fit (escaping can make a text several times longer, and a save adds elements of its own), only the
    // parts this plug-in reads stay, and they always fit.
    if (! isUserPreset && ! fitsSavingAgain (createStateTree()))
    {
        keepOnlyOwnParts (copy, ranged);
        parameters.replaceState (withOwnRootType (copy));
    }
}

void PluginState::writeHostState (juce::MemoryBlock& destData)
{
    if (const auto xml = createStateTree().createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destData);
}

std::unique_ptr<juce::XmlElement> PluginState::readHostState (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};
    const auto* bytes = static_cast<const uint8_t*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != stateBlockMagic)
        return {};
    const auto length = static_cast<int32_t> (juce::ByteOrder::littleEndianInt (bytes + 4));
    if (length <= 0)
        return {};

    // The framework's parser must only ever see a text that cannot run away with it.
    juce::String text;
    const auto present = static_cast<size_t> (juce::jmin (length, sizeInBytes - 8));
    if (! decodeUtf8Text (bytes + 8, present, text) || ! isSafeStateXml (text))
        return {};

    auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateTreeType))
        return {};
    return xml;
}

//==============================================================================
PadSet PluginState::getCurrentPads() const
{
    const juce::ScopedLock lock (stateWriteLock);
    return currentPads;
}

LearnedShape PluginState::getCurrentLearned() const
{
    const juce::ScopedLock lock (stateWriteLock);
    return currentLearned;
}

void PluginState::setPads (const PadSet& pads)
{
    const juce::ScopedLock lock (stateWriteLock);
    currentPads = pads;
    owner.publishPads (currentPads);
    sharedStateChanges.fetch_add (1, std::memory_order_release);
}

void PluginState::setPad (int index, const PadSlot& pad)
{
    if (static_cast<unsigned> (index) >= static_cast<unsigned> (numPads))
        return;
    const juce::ScopedLock lock (stateWriteLock);
    currentPads.pads[index] = pad;
    owner.publishPads (currentPads);
    sharedStateChanges.fetch_add (1, std::memory_order_release);
}

void PluginState::setLearnedShape (const LearnedShape& shape)
{
    const juce::ScopedLock lock (stateWriteLock);
    currentLearned = shape;
    // The audio thread indexes the intervals with the count.
    currentLearned.count = juce::jlimit (0, maxLearnedIntervals, shape.count);
    owner.publishLearnedShape (currentLearned);
    sharedStateChanges.fetch_add (1, std::memory_order_release);
}

void PluginState::commitLearnedChord (LearnCapture& capture)
{
    if (! takeLearnedShape (capture))
        return;
    // After the lock: the parameters' listeners (the window's controls, the host) may read the state
    // from another thread before they return.
    setParameterById (parameters, parameterIds[indexOf (ParamIndex::fixedShape)],
                      static_cast<float> (learnedShapeChoice));
    setParameterById (parameters, parameterIds[indexOf (ParamIndex::mode)],
                      static_cast<float> (toInt (HarmonyMode::FixedShape)));
}

bool PluginState::takeLearnedShape (LearnCapture& capture)
{
    // Every tick asks: the lock is taken only when there is something to take.
    if (! capture.hasNew())
        return false;
    const juce::ScopedLock lock (stateWriteLock);
    LearnedShape shape;
    if (! capture.takeNew (shape))
        return false;
    setLearnedShape (shape);
    return true;
}

void PluginState::regeneratePads (uint32_t seed)
{
    const juce::ScopedLock lock (stateWriteLock);
    const auto p = readParameters();
    setPads (generateProgression (p.rounded (ParamIndex::style), p.rounded (ParamIndex::scale), seed));
}

//==============================================================================
juce::String PluginState::getPresetName() const
{
    const juce::ScopedLock lock (stateWriteLock);
    const auto* name = parameters.state.getPropertyPointer ("presetName");
    return name == nullptr ? juce::String ("Init") : name->toString();
}

juce::String PluginState::getPresetBank() const
{
    const juce::ScopedLock lock (stateWriteLock);
    return parameters.state.getProperty ("presetBank").toString();
}

void PluginState::setPresetNameAndBank (const juce::String& name, const juce::String& bank)
{
    const juce::ScopedLock lock (stateWriteLock);
    auto& tree = parameters.state;
    tree.setProperty ("presetName", name, nullptr);
    tree.setProperty ("presetBank", bank, nullptr);
    sharedStateChanges.fetch_add (1, std::memory_order_release);
}
