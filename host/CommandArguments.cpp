/*
 * Each declaring method appends a name and a reader lambda that writes into the caller's target.
 * parse walks the arguments and hands each declared name to its reader. Targets are captured by
 * reference, so they must outlive the parse call.
 */
#include "Commands.h"

#include <algorithm>

bool readPositiveNumber (const juce::String& text, double& value)
{
    // Only digits and dots pass, so signs and exponents are refused. "0" reads as 0 and fails the
    // positive test.
    if (text.isEmpty() || ! text.containsOnly ("0123456789."))
        return false;

    value = text.getDoubleValue();
    return value > 0.0;
}

void CommandOptions::flag (const char* name, bool& target)
{
    readers.emplace_back (name, [&target] (const juce::StringArray&, int&) {
        target = true;
        return juce::String();
    });
}

void CommandOptions::text (const char* name, juce::String& target, const juce::String& missing)
{
    value (
        name,
        [&target] (const juce::String& text) {
        target = text;
        return true;
        },
        missing);
}

void CommandOptions::positiveNumber (const char* name, double& target)
{
    takePositiveNumber (name, [&target] (double number) { target = number; });
}

void CommandOptions::positiveNumber (const char* name, int& target)
{
    // The number is truncated toward zero, so 12.7 stores 12.
    takePositiveNumber (name, [&target] (double number) { target = (int) number; });
}

void CommandOptions::takePositiveNumber (const char* name, std::function<void (double)> take)
{
    value (
        name,
        [take = std::move (take)] (const juce::String& text) {
        double number = 0.0;
        if (! readPositiveNumber (text, number))
            return false;
        take (number);
        return true;
        },
        juce::String (name) + " needs a positive number");
}

void CommandOptions::value (const char* name, std::function<bool (const juce::String&)> read,
                            const juce::String& problem)
{
    readers.emplace_back (name, [read = std::move (read), problem] (const juce::StringArray& args, int& i) {
        // The next argument is taken as the value even when it starts with "--". Because i is
        // advanced here, parse resumes after the value.
        if (i + 1 >= args.size() || ! read (args[++i]))
            return problem;

        return juce::String();
    });
}

void CommandOptions::assignments (const char* name, juce::StringArray& target)
{
    readers.emplace_back (name, [&target] (const juce::StringArray& args, int& i) {
        // The first assignment is required. After it, the list ends at the first argument without
        // '=' or starting with "--", so "--set a=1 b=2 song.mid" takes two.
        if (i + 1 >= args.size() || ! args[i + 1].containsChar ('='))
            return args[i] + " needs id=value";

        while (i + 1 < args.size() && args[i + 1].containsChar ('=') && ! args[i + 1].startsWith ("--"))
            target.add (args[++i]);

        return juce::String();
    });
}

juce::String CommandOptions::parse (const juce::StringArray& args, juce::StringArray& positional) const
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Names match exactly and case-sensitively. If a name were declared twice, the first
        // declaration would win.
        const auto declared =
            std::find_if (readers.begin(), readers.end(), [&arg] (const auto& reader) { return reader.first == arg; });

        if (declared != readers.end())
        {
            // The reader may move i past its value, so the loop's ++i lands on the next unread
            // argument.
            const auto problem = declared->second (args, i);

            // Parsing stops at the first problem, and positional may already hold earlier
            // arguments.
            if (problem.isNotEmpty())
                return problem;
        }
        else if (arg.startsWith ("--"))
            return "unknown option " + arg;
        else
            positional.add (arg);
    }

    return {};
}
