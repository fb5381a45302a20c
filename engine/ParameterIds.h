#pragma once

// The 35 parameter ids in host order; the index doubles as the slot of the processor's value pointers.

enum ParamIndex
{
    pMode,
    pRoot,
    pScale,
    pOutOfScale,
    pChordType,
    pBlackKeys,
    pFixedShape,
    pStyle,
    pPadBase,
    pInversion,
    pSpread,
    pMaxVoices,
    pLowNote,
    pHighNote,
    pBass,
    pOctave,
    pTranspose,
    pStrum,
    pStrumDir,
    pStrumSync,
    pStrumSyncRate,
    pHumanTime,
    pHumanVel,
    pVelMode,
    pVelFixed,
    pVelCurve,
    pBalBass,
    pBalMid,
    pBalTop,
    pDurMode,
    pDuration,
    pLatch,
    pOutChannel,
    pPreview,
    pPreviewLevel,
    numParameters
};

inline constexpr const char* parameterIds[numParameters] = {
    "mode",      "root",     "scale",     "outOfScale", "chordType",  "blackKeys", "fixedShape",
    "style",     "padBase",  "inversion", "spread",     "maxVoices",  "lowNote",   "highNote",
    "bass",      "octave",   "transpose", "strum",      "strumDir",   "strumSync", "strumSyncRate",
    "humanTime", "humanVel", "velMode",   "velFixed",   "velCurve",   "balBass",   "balMid",
    "balTop",    "durMode",  "duration",  "latch",      "outChannel", "preview",   "previewLevel"
};
