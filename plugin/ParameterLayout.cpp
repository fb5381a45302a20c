/*
 * Builds the plug-in's parameter list. Each parameter is added in the order below, under the id
 * that parameterIds holds at its ParamIndex, with a name, a range or list of choices, a default,
 * and how its value reads as text. Choice lists come from the harmony tables in table order, so a
 * choice's index is its position there. Float parameters get a finiteRange and switches a
 * FiniteSwitchParameter, so in both a not-a-number falls back to the default. Names are UTF-8
 * literals turned into framework strings by utf8.
 */
#include "ParameterLayout.h"

#include "ChoiceValues.h"
#include "FiniteRange.h"
#include "FiniteSwitchParameter.h"
#include "HarmonyTables.h"
#include "ParameterIds.h"
#include "Utf8Text.h"
#include "ValueTexts.h"

using marivel::BassChoice;
using marivel::bassNames;
using marivel::blackKeyNames;
using marivel::BlackKeyRule;
using marivel::ChordType;
using marivel::chordTypeNames;
using marivel::decibelText;
using marivel::DurationMode;
using marivel::durationModeNames;
using marivel::durationNames;
using marivel::FixedShape;
using marivel::fixedShapeNames;
using marivel::HarmonyMode;
using marivel::harmonyModeNames;
using marivel::indexOf;
using marivel::Inversion;
using marivel::inversionNames;
using marivel::millisecondText;
using marivel::noteNameFromText;
using marivel::noteNameText;
using marivel::outOfScaleNames;
using marivel::OutOfScaleRule;
using marivel::parameterIds;
using marivel::ParamIndex;
using marivel::percentText;
using marivel::plusMinusText;
using marivel::Scale;
using marivel::scaleTable;
using marivel::sharpNoteNames;
using marivel::signedIntText;
using marivel::Spread;
using marivel::spreadNames;
using marivel::StrumDirection;
using marivel::strumDirectionNames;
using marivel::strumSyncRateNames;
using marivel::Style;
using marivel::styleNames;
using marivel::toInt;
using marivel::twoDecimalText;
using marivel::VelocityMode;
using marivel::velocityModeNames;

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

// Every parameter carries version 1 in its id.
juce::ParameterID idOf (ParamIndex index)
{
    return { parameterIds[indexOf (index)], 1 };
}

// The array's length is deduced, so every entry of a name table becomes a choice, in table order.
template <size_t count>
juce::StringArray namesOf (const char* const (&names)[count])
{
    juce::StringArray result;
    for (auto* name : names)
        result.add (utf8 (name));
    return result;
}

// Gives one choice per scaleTable entry in table order, so a scale choice's index is its table
// index.
juce::StringArray scaleNames()
{
    juce::StringArray result;
    for (const auto& scale : scaleTable)
        result.add (utf8 (scale.name));
    return result;
}

void addChoice (Layout& layout, ParamIndex index, const char* name, juce::StringArray choices, int defaultIndex)
{
    layout.add (std::make_unique<juce::AudioParameterChoice> (idOf (index), utf8 (name), choices, defaultIndex));
}

// Every switch starts off.
void addBool (Layout& layout, ParamIndex index, const char* name)
{
    layout.add (std::make_unique<FiniteSwitchParameter> (idOf (index), utf8 (name), false));
}

// Without a text function the framework's own integer text is shown. typedNote makes typed text
// read as a note name, such as C3.
void addInt (Layout& layout, ParamIndex index, const char* name, int lo, int hi, int defaultValue,
             std::string (*text) (int) = nullptr, bool typedNote = false)
{
    auto attributes = juce::AudioParameterIntAttributes();
    if (text != nullptr)
        attributes = attributes.withStringFromValueFunction ([text] (int v, int) { return utf8 (text (v)); });
    if (typedNote)
        attributes = attributes.withValueFromStringFunction (
            [] (const juce::String& s) { return noteNameFromText (s.toStdString()); });
    layout.add (
        std::make_unique<juce::AudioParameterInt> (idOf (index), utf8 (name), lo, hi, defaultValue, attributes));
}

// A range, its step and skew (1: none).
struct FloatRange
{
    // Three values in braces leave skew at 1, which is a linear range.
    float start, end, interval, skew = 1.0f;
};

void addFloat (Layout& layout, ParamIndex index, const char* name, FloatRange r, float defaultValue,
               std::string (*text) (float))
{
    // The default doubles as the value that a not-a-number stands for.
    const auto range = finiteRange (r.start, r.end, r.interval, r.skew, defaultValue);
    // Only the display text is given here; typed text is read by the framework's own conversion.
    auto attributes = juce::AudioParameterFloatAttributes().withStringFromValueFunction (
        [text] (float v, int) { return utf8 (text (v)); });
    layout.add (
        std::make_unique<juce::AudioParameterFloat> (idOf (index), utf8 (name), range, defaultValue, attributes));
}
} // namespace

// The host numbers the parameters in the order they are added here.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    Layout layout;
    addChoice (layout, ParamIndex::mode, "Mode", namesOf (harmonyModeNames), toInt (HarmonyMode::Scale));
    addChoice (layout, ParamIndex::root, "Tonique", namesOf (sharpNoteNames), 9);
    addChoice (layout, ParamIndex::scale, "Gamme", scaleNames(), toInt (Scale::NaturalMinor));
    addChoice (layout, ParamIndex::outOfScale, "Hors gamme", namesOf (outOfScaleNames),
               toInt (OutOfScaleRule::Nearest));
    addChoice (layout, ParamIndex::chordType, "Type d'accord", namesOf (chordTypeNames), toInt (ChordType::Seventh));
    addChoice (layout, ParamIndex::blackKeys, "Touches noires", namesOf (blackKeyNames), toInt (BlackKeyRule::Sus4));
    addChoice (layout, ParamIndex::fixedShape, "Accord fixe", namesOf (fixedShapeNames),
               toInt (FixedShape::MinorNinth));
    addChoice (layout, ParamIndex::style, "Style", namesOf (styleNames), toInt (Style::Hypnotic));
    // Pad base runs from note 0 to 120 and is shown and typed as a note name.
    addInt (layout, ParamIndex::padBase, "Pads : 1re note", 0, 120, 36, noteNameText, true);
    addChoice (layout, ParamIndex::inversion, "Renversement", namesOf (inversionNames), toInt (Inversion::Auto));
    // The name is split into two literals because a hex escape takes every hex digit after it;
    // written as one literal, the c and a that follow would join the escape.
    addChoice (layout, ParamIndex::spread,
               "\xc3\x89"
               "cartement",
               namesOf (spreadNames), toInt (Spread::Close));
    addInt (layout, ParamIndex::maxVoices, "Voix max", 2, 8, 5);
    addInt (layout, ParamIndex::lowNote, "Note la plus basse", 0, 127, 45, noteNameText, true);
    addInt (layout, ParamIndex::highNote, "Note la plus haute", 0, 127, 88, noteNameText, true);
    addChoice (layout, ParamIndex::bass, "Basse", namesOf (bassNames), toInt (BassChoice::Off));
    addInt (layout, ParamIndex::octave, "Octave", -3, 3, 0, signedIntText);
    addInt (layout, ParamIndex::transpose, "Transposition", -12, 12, 0, signedIntText);
    // A skew below 1 gives small times more of the control: the middle of the range is 200 ×
    // 0.5^(1/0.45), about 42.9 ms.
    addFloat (layout, ParamIndex::strum, "Strum", { 0.0f, 200.0f, 0.1f, 0.45f }, 0.0f, millisecondText);
    addChoice (layout, ParamIndex::strumDir, "Strum : sens", namesOf (strumDirectionNames), toInt (StrumDirection::Up));
    addBool (layout, ParamIndex::strumSync, "Strum : synchro");
    addChoice (layout, ParamIndex::strumSyncRate, "Strum : valeur", namesOf (strumSyncRateNames), 4);
    // With skew 0.6, the middle of the range reads 40 × 0.5^(1/0.6), about 12.6 ms.
    addFloat (layout, ParamIndex::humanTime, "Humanize : timing", { 0.0f, 40.0f, 0.1f, 0.6f }, 0.0f, millisecondText);
    addFloat (layout, ParamIndex::humanVel, "Humanize : velocity", { 0.0f, 40.0f, 1.0f, 1.0f }, 0.0f, plusMinusText);
    addChoice (layout, ParamIndex::velMode, "Velocity : mode", namesOf (velocityModeNames), toInt (VelocityMode::Key));
    addInt (layout, ParamIndex::velFixed, "Velocity fixe", 1, 127, 100);
    addFloat (layout, ParamIndex::velCurve, "Velocity : courbe", { -1.0f, 1.0f, 0.01f }, 0.0f, twoDecimalText);
    addFloat (layout, ParamIndex::balBass, "\xc3\x89quilibre basse", { 0.25f, 1.5f, 0.01f }, 1.0f, percentText);
    addFloat (layout, ParamIndex::balMid, "\xc3\x89quilibre milieu", { 0.25f, 1.5f, 0.01f }, 1.0f, percentText);
    addFloat (layout, ParamIndex::balTop, "\xc3\x89quilibre aigu", { 0.25f, 1.5f, 0.01f }, 1.0f, percentText);
    // Split for the same reason as above: the e right after the escape is a hex digit.
    addChoice (layout, ParamIndex::durMode,
               "Dur\xc3\xa9"
               "e : mode",
               namesOf (durationModeNames), toInt (DurationMode::Held));
    addChoice (layout, ParamIndex::duration,
               "Dur\xc3\xa9"
               "e",
               namesOf (durationNames), 2);
    addBool (layout, ParamIndex::latch, "Latch");
    addInt (layout, ParamIndex::outChannel, "Canal de sortie", 1, 16, 1);
    addBool (layout, ParamIndex::preview, "Preview");
    addFloat (layout, ParamIndex::previewLevel, "Preview : niveau", { -36.0f, 0.0f, 0.1f }, -12.0f, decibelText);
    return layout;
}
