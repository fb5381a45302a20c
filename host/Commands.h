#pragma once

#include <juce_core/juce_core.h>

// The command-line host's commands. Each returns the process exit code: 0 done, 1 failed, 2 misused.
int runInfoCommand (const juce::StringArray& args);
int runPlayCommand (const juce::StringArray& args);
int runEditorCommand (const juce::StringArray& args);

// Shared by the commands: a path relative to the working directory, and error reporting.
juce::File fileFromArgument (const juce::String& path);
int fail (const juce::String& message, int exitCode = 1);

// Shared option readers. A positive decimal number ("44100", "12.5"); false for anything else.
bool readPositiveNumber (const juce::String& text, double& value);
// After "--set" at args[i]: takes every following id=value into assignments, moving i past them.
// Returns an empty string when at least one was there, else what is wrong.
juce::String takeAssignments (const juce::StringArray& args, int& i, juce::StringArray& assignments);
