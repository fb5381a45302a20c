#pragma once

namespace marivel
{

// Note values in beats (quarter notes) for the strum sync rate and the fixed duration.
// The playing path and the MIDI export share them.

constexpr int numStrumSyncRates = 7;
constexpr int numDurations = 10;

inline double strumSyncBeats (int index)
{
    static constexpr double table[numStrumSyncRates] = { 1.0 / 32, 1.0 / 24, 1.0 / 16, 1.0 / 12,
                                                         1.0 / 8,  1.0 / 6,  1.0 / 4 };
    return table[index < 0 ? 0 : (index >= numStrumSyncRates ? numStrumSyncRates - 1 : index)];
}

inline double durationBeats (int index)
{
    static constexpr double table[numDurations] = { 0.125, 1.0 / 6, 0.25, 0.375, 1.0 / 3, 0.5, 0.75, 1.0, 2.0, 4.0 };
    return table[index < 0 ? 0 : (index >= numDurations ? numDurations - 1 : index)];
}

// Rounds half away from zero, the rule for every integer read of a parameter.
inline int roundHalfAway (double v)
{
    return static_cast<int> (v < 0.0 ? -static_cast<long long> (-v + 0.5) : static_cast<long long> (v + 0.5));
}

} // namespace marivel
