/*
 * Copies one parameter snapshot into the chord and playback settings records. Choice and integer
 * parameters are rounded, and milliseconds and note values are converted to samples. Each function
 * reads only its arguments, so the same snapshot, tempo and rate always give the same result.
 */
#include "SettingsFromParameters.h"

#include "ChoiceValues.h"
#include "NoteValues.h"

#include <algorithm>

namespace marivel
{

ChordSettings chordSettingsFrom (const ParameterSnapshot& p)
{
    ChordSettings s;
    s.mode = p.rounded (ParamIndex::mode);
    s.root = p.rounded (ParamIndex::root);
    s.scale = p.rounded (ParamIndex::scale);
    s.outOfScale = p.rounded (ParamIndex::outOfScale);
    s.chordType = p.rounded (ParamIndex::chordType);
    s.blackKeys = p.rounded (ParamIndex::blackKeys);
    s.fixedShape = p.rounded (ParamIndex::fixedShape);
    s.padBase = p.rounded (ParamIndex::padBase);
    s.inversion = p.rounded (ParamIndex::inversion);
    s.spread = p.rounded (ParamIndex::spread);
    s.maxVoices = p.rounded (ParamIndex::maxVoices);
    s.lowNote = p.rounded (ParamIndex::lowNote);
    s.highNote = p.rounded (ParamIndex::highNote);
    s.bass = p.rounded (ParamIndex::bass);
    // The octave and semitone parameters fold into one semitone offset: octave -1 with transpose
    // +5 gives -7.
    s.transposition = p.rounded (ParamIndex::octave) * 12 + p.rounded (ParamIndex::transpose);
    return s;
}

PlayTiming playTimingFrom (const ParameterSnapshot& p, double bpm, double sampleRate)
{
    // The tempo is held at 20 bpm or more so that a zero tempo cannot blow up the beat length. At
    // 120 bpm and 48000 Hz, a beat is 24000 samples.
    const double samplesPerBeat = 60.0 / std::max (bpm, 20.0) * sampleRate;
    PlayTiming t;
    t.outChannel = std::clamp (p.rounded (ParamIndex::outChannel), 1, 16);
    // A synced strum is a note value of the tempo. A free strum is in milliseconds, so 15 ms at
    // 48000 Hz is 720 samples.
    t.strumSamples = p.isOn (ParamIndex::strumSync)
                       ? samplesPerBeat * strumSyncBeats (p.rounded (ParamIndex::strumSyncRate))
                       : p.get (ParamIndex::strum) * 0.001 * sampleRate;
    t.strumDir = p.rounded (ParamIndex::strumDir);
    t.humanTimeSamples = p.get (ParamIndex::humanTime) * 0.001 * sampleRate;
    t.humanVel = p.get (ParamIndex::humanVel);
    t.velMode = p.rounded (ParamIndex::velMode);
    t.velFixed = p.rounded (ParamIndex::velFixed);
    t.velCurve = p.get (ParamIndex::velCurve);
    t.balBass = p.get (ParamIndex::balBass);
    t.balMid = p.get (ParamIndex::balMid);
    t.balTop = p.get (ParamIndex::balTop);
    t.fixedDuration = p.rounded (ParamIndex::durMode) == toInt (DurationMode::Fixed);
    t.durationSamples = samplesPerBeat * durationBeats (p.rounded (ParamIndex::duration));
    t.latch = p.isOn (ParamIndex::latch);
    return t;
}

} // namespace marivel
