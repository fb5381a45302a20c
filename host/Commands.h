#pragma once

#include <juce_core/juce_core.h>

// The command-line host's commands. Each returns the process exit code: 0 done, 1 failed, 2 misused.
int runInfoCommand (const juce::StringArray& args);
int runPlayCommand (const juce::StringArray& args);
int runEditorCommand (const juce::StringArray& args);

// Shared by the commands: a path relative to the working directory, and error reporting.
juce::File fileFromArgument (const juce::String& path);
int fail (const juce::String& message, int exitCode = 1);
