#include "MidiExport.h"

#include "ChoiceValues.h"
#include "HarmonyTables.h"
#include "NameCharacters.h"
#include "NoteValues.h"
#include "SafeFileWrite.h"
#include "UserFolders.h"

#include <cmath>

using marivel::buildExportNotes;
using marivel::ChordSettings;
using marivel::durationBeats;
using marivel::DurationMode;
using marivel::exportClipBeats;
using marivel::ExportTiming;
using marivel::getScale;
using marivel::LearnedShape;
using marivel::noteNameForPitchClass;
using marivel::PadSet;
using marivel::ParameterSnapshot;
using marivel::ParamIndex;
using marivel::pitchClass;
using marivel::prefersFlats;
using marivel::strumSyncBeats;
using marivel::toInt;
using marivel::validExportTempo;
using marivel::VelocityMode;

namespace
{
constexpr int maxExportNameCharacters = 128;
constexpr size_t maxExportNameBytes = 240; // below the 255-byte limit of common file systems

double toTicks (double beats)
{
    return beats * exportTicksPerQuarterNote;
}

int tempoMicroseconds (double bpm)
{
    const double micros = std::round (60000000.0 / validExportTempo (bpm));
    return static_cast<int> (juce::jlimit (1.0, static_cast<double> (0xffffff), micros));
}

// Control characters (C0 and C1), the invisible marks that reverse the text around them and what is no
// character at all have no place in a file name, nor have the characters some system forbids.
bool isForbiddenInFileNames (juce::juce_wchar c)
{
    return isControlCharacter (c) || isBidirectionalControl (c) || isUnwritableCodePoint (c)
        || juce::String ("<>:\"/\\|?*").containsChar (c);
}

enum class LeadingSpace
{
    kept,
    dropped
};

// The allowed characters of text, at most maxCharacters of them and maxBytes of UTF-8, in one pass.
juce::String withoutForbiddenCharacters (const juce::String& text, LeadingSpace leadingSpace = LeadingSpace::kept,
                                         int maxCharacters = maxExportNameCharacters,
                                         size_t maxBytes = maxExportNameBytes)
{
    juce::MemoryOutputStream kept;
    int characters = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty() && characters < maxCharacters;)
    {
        const auto c = p.getAndAdvance();
        if (isForbiddenInFileNames (c))
            continue;
        if (characters == 0 && leadingSpace == LeadingSpace::dropped && juce::CharacterFunctions::isWhitespace (c))
            continue;
        const auto bytes = juce::CharPointer_UTF8::getBytesRequiredFor (c);
        if (kept.getDataSize() + bytes > maxBytes)
            break;
        kept.writeText (juce::String::charToString (c), false, false, nullptr);
        ++characters;
    }
    return kept.toUTF8();
}

// A destination directly at a file system's root (what a missing folder's child turns into) is never
// where a clip belongs.
bool isUsableDestination (const juce::File& file)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return false;
    const auto folder = file.getParentDirectory();
    return folder != folder.getParentDirectory();
}
} // namespace

juce::MidiFile buildExportSequence (ChordSettings settings, const PadSet& pads, const LearnedShape& learned,
                                    const ExportTiming& timing)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::textMetaEvent (3, "Marivel"), 0.0);
    track.addEvent (juce::MidiMessage::tempoMetaEvent (tempoMicroseconds (timing.bpm)), 0.0);
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0.0);

    for (const auto& event : buildExportNotes (settings, pads, learned, timing))
    {
        const auto message = event.status == 0x90
                               ? juce::MidiMessage::noteOn (1, event.note, event.velocity)
                               : juce::MidiMessage::noteOff (1, event.note, static_cast<juce::uint8> (0));
        track.addEvent (message, toTicks (event.beat));
    }

    // The writer would only add one at the last note-off, making a clip that ends before its last bar.
    track.addEvent (juce::MidiMessage::endOfTrack(), toTicks (exportClipBeats (timing.bars)));
    track.updateMatchedPairs();
    track.sort();

    juce::MidiFile file;
    file.setTicksPerQuarterNote (exportTicksPerQuarterNote);
    file.addTrack (track);
    return file;
}

bool writeExportFile (const juce::MidiFile& midiFile, const juce::File& file)
{
    juce::MemoryOutputStream bytes;
    if (! midiFile.writeTo (bytes, 1))
        return false;
    return writeFileAtomically (file, bytes.getData(), bytes.getDataSize());
}

juce::String makeExportFileName (const ChordSettings& settings, const juce::String& presetName, int bars,
                                 juce::Time time)
{
    const int key = pitchClass (settings.root);
    const auto keyName =
        juce::String::fromUTF8 (noteNameForPitchClass (key, prefersFlats (settings.scale, settings.root)));
    const auto scaleName = juce::String::fromUTF8 (getScale (settings.scale).name);
    const auto head = withoutForbiddenCharacters ("Marivel " + keyName + " " + scaleName + " - ");
    const auto tail = withoutForbiddenCharacters (" - " + juce::String (bars) + " mesures - "
                                                  + time.formatted ("%Y-%m-%d %H%M%S") + ".mid");

    // The preset's part takes whatever room the rest leaves, cut in one step.
    const int roomCharacters = juce::jmax (0, maxExportNameCharacters - head.length() - tail.length());
    const size_t usedBytes = head.getNumBytesAsUTF8() + tail.getNumBytesAsUTF8();
    const size_t roomBytes = usedBytes < maxExportNameBytes ? maxExportNameBytes - usedBytes : 0;
    const auto preset =
        withoutForbiddenCharacters (presetName, LeadingSpace::dropped, roomCharacters, roomBytes).trimEnd();
    return head + preset + tail;
}

//==============================================================================
juce::File midiExportFolder()
{
    const auto music = getUserMusicFolder();
    return music == juce::File() ? juce::File() : music.getChildFile ("Marivel");
}

ExportTiming makeExportTiming (const ParameterSnapshot& p, double hostBpm, int bars)
{
    ExportTiming timing;
    // The same tempo goes into the file's tempo event and into the strum's conversion to beats.
    timing.bpm = validExportTempo (hostBpm);
    timing.bars = bars;
    timing.strumBeats = p.isOn (ParamIndex::strumSync) ? strumSyncBeats (p.rounded (ParamIndex::strumSyncRate))
                                                       : p.get (ParamIndex::strum) * 0.001 * timing.bpm / 60.0;
    timing.strumDir = p.rounded (ParamIndex::strumDir);
    timing.velocity =
        p.rounded (ParamIndex::velMode) == toInt (VelocityMode::Fixed) ? p.rounded (ParamIndex::velFixed) : 100;
    timing.fixedDuration = p.rounded (ParamIndex::durMode) == toInt (DurationMode::Fixed);
    timing.durationBeats = durationBeats (p.rounded (ParamIndex::duration));
    return timing;
}

bool writeProgressionClip (const juce::File& file, const ChordSettings& settings, const PadSet& pads,
                           const LearnedShape& learned, const ExportTiming& timing)
{
    if (! isUsableDestination (file))
        return false;

    const auto midiFile = buildExportSequence (settings, pads, learned, timing);
    return writeExportFile (midiFile, file);
}
