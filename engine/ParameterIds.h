#pragma once

namespace marivel
{

// The parameter ids in host order; the index doubles as the slot of the processor's value pointers.

enum class ParamIndex : int
{
    mode,
    root,
    scale,
    outOfScale,
    chordType,
    blackKeys,
    fixedShape,
    style,
    padBase,
    inversion,
    spread,
    maxVoices,
    lowNote,
    highNote,
    bass,
    octave,
    transpose,
    strum,
    strumDir,
    strumSync,
    strumSyncRate,
    humanTime,
    humanVel,
    velMode,
    velFixed,
    velCurve,
    balBass,
    balMid,
    balTop,
    durMode,
    duration,
    latch,
    outChannel,
    preview,
    previewLevel
};

// Counted from the last enumerator: a parameter added at the end takes its place here.
inline constexpr int numParameters = static_cast<int> (ParamIndex::previewLevel) + 1;

constexpr int indexOf (ParamIndex index)
{
    return static_cast<int> (index);
}

inline constexpr const char* parameterIds[numParameters] = {
    "mode",      "root",     "scale",     "outOfScale", "chordType",  "blackKeys", "fixedShape",
    "style",     "padBase",  "inversion", "spread",     "maxVoices",  "lowNote",   "highNote",
    "bass",      "octave",   "transpose", "strum",      "strumDir",   "strumSync", "strumSyncRate",
    "humanTime", "humanVel", "velMode",   "velFixed",   "velCurve",   "balBass",   "balMid",
    "balTop",    "durMode",  "duration",  "latch",      "outChannel", "preview",   "previewLevel"
};

} // namespace marivel
