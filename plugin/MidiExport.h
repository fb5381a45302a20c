#pragma once

// The pads as a MIDI clip: a standard MIDI file (format 1, one track, 960 ticks per quarter note) of
// 4 or 8 bars, one equal slot per pad in pad order. Message thread only.

#include "ExportSequence.h"
#include "HarmonyTypes.h"
#include "ParameterSnapshot.h"

#include <juce_audio_basics/juce_audio_basics.h>

constexpr int exportTicksPerQuarterNote = 960;

// The one track: name, tempo and 4/4 at tick 0, the chords' notes on channel 1, and the end of the
// track exactly at the clip's last bar line (16 beats for 4 bars, 32 for 8).
juce::MidiFile buildExportSequence (marivel::ChordSettings settings, const marivel::PadSet& pads,
                                    const marivel::LearnedShape& learned, const marivel::ExportTiming& timing);

// True only when the whole file is on disk. It is written beside the destination and moved over it,
// so a failure leaves neither a partial file nor a damaged earlier one.
bool writeExportFile (const juce::MidiFile& midiFile, const juce::File& file);

// "Marivel <key> <scale> - <preset> - <bars> mesures - <YYYY-MM-DD HHMMSS>.mid", the key spelled as
// the interface spells it (F# stays F#). Only characters that some system forbids in file names are
// removed; a long preset name is shortened so the whole name stays within 128 characters.
juce::String makeExportFileName (const marivel::ChordSettings& settings, const juce::String& presetName, int bars,
                                 juce::Time time);

// Where clips are saved: "Marivel" in the user's Music folder; File() when the system reports none.
juce::File midiExportFolder();

// The clip's tempo (the host's, made valid), strum, velocity and note lengths, from the parameters.
marivel::ExportTiming makeExportTiming (const marivel::ParameterSnapshot& parameters, double hostBpm, int bars);

// Builds the clip and writes it (see writeExportFile). False, writing nothing, for a destination that is
// empty, relative or directly at a file system's root.
bool writeProgressionClip (const juce::File& file, const marivel::ChordSettings& settings, const marivel::PadSet& pads,
                           const marivel::LearnedShape& learned, const marivel::ExportTiming& timing);
