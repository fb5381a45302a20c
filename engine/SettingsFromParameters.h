#pragma once

// The engine's settings read from one parameter snapshot. Pure conversions, allocation-free: the audio
// thread reads them once per block, the views and the export whenever they need them.

#include "HarmonyTypes.h"
#include "ParameterSnapshot.h"

namespace marivel
{

ChordSettings chordSettingsFrom (const ParameterSnapshot& p);

// Times in samples at `sampleRate`; note values follow `bpm` (at least 20).
PlayTiming playTimingFrom (const ParameterSnapshot& p, double bpm, double sampleRate);

} // namespace marivel
