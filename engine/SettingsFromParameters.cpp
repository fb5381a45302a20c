#include "SettingsFromParameters.h"

#include "ChoiceValues.h"
#include "NoteValues.h"

#include <algorithm>

ChordSettings chordSettingsFrom (const ParameterSnapshot& p)
{
    ChordSettings s;
    s.mode = p.rounded (pMode);
    s.root = p.rounded (pRoot);
    s.scale = p.rounded (pScale);
    s.outOfScale = p.rounded (pOutOfScale);
    s.chordType = p.rounded (pChordType);
    s.blackKeys = p.rounded (pBlackKeys);
    s.fixedShape = p.rounded (pFixedShape);
    s.padBase = p.rounded (pPadBase);
    s.inversion = p.rounded (pInversion);
    s.spread = p.rounded (pSpread);
    s.maxVoices = p.rounded (pMaxVoices);
    s.lowNote = p.rounded (pLowNote);
    s.highNote = p.rounded (pHighNote);
    s.bass = p.rounded (pBass);
    s.transposition = p.rounded (pOctave) * 12 + p.rounded (pTranspose);
    return s;
}

PlayTiming playTimingFrom (const ParameterSnapshot& p, double bpm, double sampleRate)
{
    const double samplesPerBeat = 60.0 / std::max (bpm, 20.0) * sampleRate;
    PlayTiming t;
    t.outChannel = std::clamp (p.rounded (pOutChannel), 1, 16);
    t.strumSamples = p.isOn (pStrumSync) ? samplesPerBeat * strumSyncBeats (p.rounded (pStrumSyncRate))
                                         : p.get (pStrum) * 0.001 * sampleRate;
    t.strumDir = p.rounded (pStrumDir);
    t.humanTimeSamples = p.get (pHumanTime) * 0.001 * sampleRate;
    t.humanVel = p.get (pHumanVel);
    t.velMode = p.rounded (pVelMode);
    t.velFixed = p.rounded (pVelFixed);
    t.velCurve = p.get (pVelCurve);
    t.balBass = p.get (pBalBass);
    t.balMid = p.get (pBalMid);
    t.balTop = p.get (pBalTop);
    t.fixedDuration = p.rounded (pDurMode) == toInt (DurationMode::Fixed);
    t.durationSamples = samplesPerBeat * durationBeats (p.rounded (pDuration));
    t.latch = p.isOn (pLatch);
    return t;
}
