#include "ParameterLayout.h"

#include "ChoiceValues.h"
#include "HarmonyTables.h"
#include "ParameterIds.h"
#include "Utf8Text.h"
#include "ValueTexts.h"

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

juce::ParameterID idOf (ParamIndex index)
{
    return { parameterIds[index], 1 };
}

template <size_t count>
juce::StringArray namesOf (const char* const (&names)[count])
{
    juce::StringArray result;
    for (auto* name : names)
        result.add (utf8 (name));
    return result;
}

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

void addBool (Layout& layout, ParamIndex index, const char* name)
{
    layout.add (std::make_unique<juce::AudioParameterBool> (idOf (index), utf8 (name), false));
}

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

void addFloat (Layout& layout, ParamIndex index, const char* name, juce::NormalisableRange<float> range,
               float defaultValue, std::string (*text) (float))
{
    auto attributes = juce::AudioParameterFloatAttributes().withStringFromValueFunction (
        [text] (float v, int) { return utf8 (text (v)); });
    layout.add (
        std::make_unique<juce::AudioParameterFloat> (idOf (index), utf8 (name), range, defaultValue, attributes));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    Layout layout;
    addChoice (layout, pMode, "Mode", namesOf (harmonyModeNames), toInt (HarmonyMode::Scale));
    addChoice (layout, pRoot, "Tonique", namesOf (sharpNoteNames), 9);
    addChoice (layout, pScale, "Gamme", scaleNames(), toInt (Scale::NaturalMinor));
    addChoice (layout, pOutOfScale, "Hors gamme", namesOf (outOfScaleNames), toInt (OutOfScaleRule::Nearest));
    addChoice (layout, pChordType, "Type d'accord", namesOf (chordTypeNames), toInt (ChordType::Seventh));
    addChoice (layout, pBlackKeys, "Touches noires", namesOf (blackKeyNames), toInt (BlackKeyRule::Sus4));
    addChoice (layout, pFixedShape, "Accord fixe", namesOf (fixedShapeNames), toInt (FixedShape::MinorNinth));
    addChoice (layout, pStyle, "Style", namesOf (styleNames), toInt (Style::Hypnotic));
    addInt (layout, pPadBase, "Pads : 1re note", 0, 120, 36, noteNameText, true);
    addChoice (layout, pInversion, "Renversement", namesOf (inversionNames), toInt (Inversion::Auto));
    addChoice (layout, pSpread,
               "\xc3\x89"
               "cartement",
               namesOf (spreadNames), toInt (Spread::Close));
    addInt (layout, pMaxVoices, "Voix max", 2, 8, 5);
    addInt (layout, pLowNote, "Note la plus basse", 0, 127, 45, noteNameText, true);
    addInt (layout, pHighNote, "Note la plus haute", 0, 127, 88, noteNameText, true);
    addChoice (layout, pBass, "Basse", namesOf (bassNames), toInt (BassChoice::Off));
    addInt (layout, pOctave, "Octave", -3, 3, 0, signedIntText);
    addInt (layout, pTranspose, "Transposition", -12, 12, 0, signedIntText);
    addFloat (layout, pStrum, "Strum", { 0.0f, 200.0f, 0.1f, 0.45f }, 0.0f, millisecondText);
    addChoice (layout, pStrumDir, "Strum : sens", namesOf (strumDirectionNames), toInt (StrumDirection::Up));
    addBool (layout, pStrumSync, "Strum : synchro");
    addChoice (layout, pStrumSyncRate, "Strum : valeur", namesOf (strumSyncRateNames), 4);
    addFloat (layout, pHumanTime, "Humanize : timing", { 0.0f, 40.0f, 0.1f, 0.6f }, 0.0f, millisecondText);
    addFloat (layout, pHumanVel, "Humanize : velocity", { 0.0f, 40.0f, 1.0f, 1.0f }, 0.0f, plusMinusText);
    addChoice (layout, pVelMode, "Velocity : mode", namesOf (velocityModeNames), toInt (VelocityMode::Key));
    addInt (layout, pVelFixed, "Velocity fixe", 1, 127, 100);
    addFloat (layout, pVelCurve, "Velocity : courbe", { -1.0f, 1.0f, 0.01f }, 0.0f, twoDecimalText);
    addFloat (layout, pBalBass, "\xc3\x89quilibre basse", { 0.25f, 1.5f, 0.01f }, 1.0f, percentText);
    addFloat (layout, pBalMid, "\xc3\x89quilibre milieu", { 0.25f, 1.5f, 0.01f }, 1.0f, percentText);
    addFloat (layout, pBalTop, "\xc3\x89quilibre aigu", { 0.25f, 1.5f, 0.01f }, 1.0f, percentText);
    addChoice (layout, pDurMode,
               "Dur\xc3\xa9"
               "e : mode",
               namesOf (durationModeNames), toInt (DurationMode::Held));
    addChoice (layout, pDuration,
               "Dur\xc3\xa9"
               "e",
               namesOf (durationNames), 2);
    addBool (layout, pLatch, "Latch");
    addInt (layout, pOutChannel, "Canal de sortie", 1, 16, 1);
    addBool (layout, pPreview, "Preview");
    addFloat (layout, pPreviewLevel, "Preview : niveau", { -36.0f, 0.0f, 0.1f }, -12.0f, decibelText);
    return layout;
}
