/*
 * Converts text written in a parameter's own units into a normalised value by asking the plug-in
 * itself. Discrete parameters are matched step by step against the plug-in's text for each step,
 * and then tried as a step index. Continuous parameters go through the plug-in's text-to-value
 * function, with a check that the plug-in understood the text. Failures carry a message listing
 * the accepted choices or the range.
 */
#include "ParameterValues.h"

// Steps are spread evenly over 0..1 and an out-of-range step is clamped: with 5 steps, step 2
// gives 2 / 4 = 0.5 and step 9 gives 1.0. Fewer than two steps leave no spacing, so 0 is returned.
float normalisedForStep (int step, int numSteps)
{
    if (numSteps < 2)
        return 0.0f;

    return (float) juce::jlimit (0, numSteps - 1, step) / (float) (numSteps - 1);
}

bool startsWithNumber (const juce::String& text)
{
    auto t = text.trim();

    if (t.startsWithChar ('+') || t.startsWithChar ('-'))
        t = t.substring (1);

    // The point is skipped after any sign, so "-.5" counts as a number but "." or "-" alone do
    // not.
    if (t.startsWithChar ('.'))
        t = t.substring (1);

    return t.isNotEmpty() && juce::CharacterFunctions::isDigit (t[0]);
}

static juce::Result discreteFromText (const juce::AudioProcessorParameter& parameter, const juce::String& text,
                                      float& normalised)
{
    const auto numSteps = parameter.getNumSteps();

    for (int step = 0; step < numSteps; ++step)
    {
        const auto value = normalisedForStep (step, numSteps);

        // The plug-in's text is trimmed and compared case-insensitively, and the first matching
        // step wins when two steps read alike.
        if (parameter.getText (value, 1024).trim().equalsIgnoreCase (text))
        {
            normalised = value;
            return juce::Result::ok();
        }
    }

    // Only plain digits count as an index, so "-1" or "2.0" fall through to the failure.
    if (text.containsOnly ("0123456789") && text.isNotEmpty() && text.getIntValue() < numSteps)
    {
        normalised = normalisedForStep (text.getIntValue(), numSteps);
        return juce::Result::ok();
    }

    juce::StringArray choices;

    for (int step = 0; step < numSteps; ++step)
        choices.add (parameter.getText (normalisedForStep (step, numSteps), 1024));

    return juce::Result::fail ("\"" + text + "\" is not a value of " + parameter.getName (256)
                               + " (one of: " + choices.joinIntoString (", ") + ", or an index 0.."
                               + juce::String (numSteps - 1) + ")");
}

juce::Result normalisedFromText (const juce::AudioProcessorParameter& parameter, const juce::String& text,
                                 float& normalised)
{
    const auto trimmed = text.trim();

    // Discrete parameters with more than 1024 steps take the continuous path, which keeps the
    // step-by-step search in discreteFromText bounded.
    if (parameter.isDiscrete() && parameter.getNumSteps() >= 2 && parameter.getNumSteps() <= 1024)
        return discreteFromText (parameter, trimmed, normalised);

    // Clamping keeps the result in 0..1 whatever the plug-in's conversion returns.
    const auto value = juce::jlimit (0.0f, 1.0f, parameter.getValueForText (trimmed));

    // Text that is no number must mean something to the plug-in: it reads back as itself, or at
    // least reads differently from no text at all (a flat note name such as "Bb2").
    const auto readsBack = parameter.getText (value, 1024).trim().equalsIgnoreCase (trimmed);
    // Comparing with what empty text parses to catches text the plug-in ignored: if "xyz" and ""
    // give the same value, the text meant nothing to it.
    const auto meansSomething = readsBack || value != juce::jlimit (0.0f, 1.0f, parameter.getValueForText ({}));

    if (! startsWithNumber (trimmed) && ! meansSomething)
        return juce::Result::fail ("\"" + text + "\" is not a value of " + parameter.getName (256) + " (range "
                                   + parameter.getText (0.0f, 1024) + " .. " + parameter.getText (1.0f, 1024) + ")");

    normalised = value;
    return juce::Result::ok();
}
