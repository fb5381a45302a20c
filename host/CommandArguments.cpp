#include "Commands.h"

bool readPositiveNumber (const juce::String& text, double& value)
{
    if (text.isEmpty() || ! text.containsOnly ("0123456789."))
        return false;

    value = text.getDoubleValue();
    return value > 0.0;
}

juce::String takeAssignments (const juce::StringArray& args, int& i, juce::StringArray& assignments)
{
    if (i + 1 >= args.size() || ! args[i + 1].containsChar ('='))
        return "--set needs id=value";

    while (i + 1 < args.size() && args[i + 1].containsChar ('=') && ! args[i + 1].startsWith ("--"))
        assignments.add (args[++i]);

    return {};
}
