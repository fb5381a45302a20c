#include "FiniteRange.h"

#include <cmath>
#include <utility>

juce::NormalisableRange<float> finiteRange (float start, float end, float interval, float skew, float fallback)
{
    // The framework's own range does every mapping; only a not-a-number is turned into the fallback first.
    const juce::NormalisableRange<float> plain (start, end, interval, skew);
    auto from0To1 = [plain, fallback] (float, float, float proportion) {
        return std::isnan (proportion) ? fallback : plain.convertFrom0to1 (proportion);
    };
    auto to0To1 = [plain, fallback] (float, float, float value) {
        return plain.convertTo0to1 (std::isnan (value) ? fallback : value);
    };
    auto snap = [plain, fallback] (float, float, float value) {
        return plain.snapToLegalValue (std::isnan (value) ? fallback : value);
    };
    juce::NormalisableRange<float> range (start, end, std::move (from0To1), std::move (to0To1), std::move (snap));
    // Read by those who show the range (a slider takes them over); the functions above do the work.
    range.interval = interval;
    range.skew = skew;
    return range;
}
