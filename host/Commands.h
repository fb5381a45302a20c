#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <utility>
#include <vector>

// The command-line host's commands. Each returns the process exit code: 0 done, 1 failed, 2 misused.
int runInfoCommand (const juce::StringArray& args);
int runPlayCommand (const juce::StringArray& args);
int runEditorCommand (const juce::StringArray& args);

// Shared by the commands: a path relative to the working directory, and error reporting.
juce::File fileFromArgument (const juce::String& path);
int fail (const juce::String& message, int exitCode = 1);

// A positive decimal number ("44100", "12.5"); false for anything else.
bool readPositiveNumber (const juce::String& text, double& value);

// The one reader of the commands' options. Each option is declared with where its value goes; parse
// then reads the arguments in order: a declared option takes its value from the argument after it,
// any other argument starting with "--" is unknown, and the rest are the command's own arguments.
// An option given twice keeps its last value (a note list adds to the notes, --set to the assignments).
class CommandOptions
{
public:
    // An option without a value.
    void flag (const char* name, bool& target);
    // An option whose value is the next argument, whatever it holds; `missing` is the complaint without one.
    void text (const char* name, juce::String& target, const juce::String& missing);
    // An option whose value is a positive decimal number; a whole-number target takes its integer part.
    void positiveNumber (const char* name, double& target);
    void positiveNumber (const char* name, int& target);
    // An option whose value `read` checks and takes; `problem` is the complaint when it is missing or bad.
    void value (const char* name, std::function<bool (const juce::String&)> read, const juce::String& problem);
    // An option followed by one or more id=value assignments, each added to `target`.
    void assignments (const char* name, juce::StringArray& target);

    // An empty string when every argument reads, else what is wrong with the first that does not.
    juce::String parse (const juce::StringArray& args, juce::StringArray& positional) const;

private:
    void takePositiveNumber (const char* name, std::function<void (double)> take);

    // Reads the option at args[i] and its value, moving i past what it took; returns the complaint, if any.
    using Reader = std::function<juce::String (const juce::StringArray& args, int& i)>;
    std::vector<std::pair<juce::String, Reader>> readers;
};
