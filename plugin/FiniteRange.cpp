#include "FiniteRange.h"

#include <cmath>
#include <utility>

namespace
{
// The framework's own mapping, for a range without a symmetric skew.
float proportionOf (float start, float end, float skew, float value)
{
    const float proportion = juce::jlimit (0.0f, 1.0f, (value - start) / (end - start));
    return skew == 1.0f ? proportion : std::pow (proportion, skew);
}

float valueAt (float start, float end, float skew, float proportion)
{
    if (skew != 1.0f && proportion > 0.0f)
        proportion = std::exp (std::log (proportion) / skew);
    return start + (end - start) * proportion;
}

float snapped (float start, float end, float interval, float value)
{
    if (interval > 0.0f)
        value = start + interval * std::floor ((value - start) / interval + 0.5f);
    return (value <= start || end <= start) ? start : (value >= end ? end : value);
}
} // namespace

juce::NormalisableRange<float> finiteRange (float start, float end, float interval, float skew, float fallback)
{
    auto from0To1 = [skew, fallback] (float rangeStart, float rangeEnd, float proportion) {
        return std::isnan (proportion) ? fallback : valueAt (rangeStart, rangeEnd, skew, proportion);
    };
    auto to0To1 = [skew, fallback] (float rangeStart, float rangeEnd, float value) {
        return proportionOf (rangeStart, rangeEnd, skew, std::isnan (value) ? fallback : value);
    };
    auto snap = [interval, fallback] (float rangeStart, float rangeEnd, float value) {
        return snapped (rangeStart, rangeEnd, interval, std::isnan (value) ? fallback : value);
    };
    juce::NormalisableRange<float> range (start, end, std::move (from0To1), std::move (to0To1), std::move (snap));
    // Read by those who show the range (a slider takes them over); the functions above do the work.
    range.interval = interval;
    range.skew = skew;
    return range;
}
