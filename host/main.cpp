/*
 * Command-line entry of the host tool. It turns argv into a string list, picks the info, play or
 * editor command by the first word and hands the remaining words to that command's runner, whose
 * result becomes the exit code. A help request prints the usage to standard output. A missing or
 * unknown command is a usage error.
 */
#include "Commands.h"

#include <iostream>

namespace
{
// Printed to standard output for help, and to standard error after every failure with exit code 2.
const char* const usage =
    "Usage:\n"
    "  marivel_host info <plugin.vst3>\n"
    "      Prints the plug-in's identity, buses and every parameter.\n"
    "  marivel_host play <plugin.vst3> <in.mid> [--out-midi out.mid] [--out-wav out.wav]\n"
    "                    [--out-state state.bin] [--block N] [--rate HZ] [--bpm BPM]\n"
    "                    [--set id=value ...] [--stopped]\n"
    "      Plays a standard MIDI file through the plug-in and prints the chords that came out.\n"
    "      --block N      block size in samples (default 512)\n"
    "      --rate HZ      sample rate (default 48000)\n"
    "      --bpm BPM      host tempo; the file's beats are placed at it (default: the file's tempo)\n"
    "      --set id=value sets a parameter first: id is the plug-in's parameter id or name, value is\n"
    "                     in the parameter's own units (12.5, C3, Gamme, on) or, for choices, an\n"
    "                     index; repeat --set or list several assignments after one --set\n"
    "      --stopped      the host transport is stopped (default: playing)\n"
    "      --out-state F  writes the plug-in's saved state (as a host saves it) after playing\n"
    "  marivel_host editor <plugin.vst3> [--width W | --size WxH] [--seconds S] [--png out.png] [--cpu S]\n"
    "                      [--set id=value ...] [--hold N,N,...]\n"
    "      Opens the plug-in's editor in a top-level window (needs an X display: run it under\n"
    "      xvfb-run), lets it run, and saves a picture of it.\n"
    "      --width W      asks for this width; the plug-in keeps its aspect ratio (default: its own)\n"
    "      --size WxH     sets the window to exactly this size without asking the plug-in which sizes\n"
    "                     it accepts, as some hosts do\n"
    "      --seconds S    how long the window runs before the picture (default 1.5)\n"
    "      --png FILE     saves the window's pixels as a PNG and counts those left at the host's black\n"
    "      --cpu S        then measures the process's CPU time over S seconds of an idle window\n"
    "                     (pointer moved to the screen's bottom-right corner)\n"
    "      --baseline     with --cpu: measures an empty window of the same size instead of the\n"
    "                     editor, the host's own share\n"
    "      --set id=value as for play\n"
    "      --hold N,N,... plays these note numbers on channel 1 before the window opens and holds\n"
    "                     them (with --set mode=Pads, note padBase + i lights pad i + 1)\n";
}

juce::File fileFromArgument (const juce::String& path)
{
    // Relative paths are taken from the current working directory, and surrounding quotes are
    // stripped first.
    return juce::File::getCurrentWorkingDirectory().getChildFile (path.unquoted());
}

// Returns exitCode so that a caller can return fail (...) directly. Code 2 marks a usage error and
// also prints the usage text.
int fail (const juce::String& message, int exitCode)
{
    std::cerr << "marivel_host: " << message.toStdString() << "\n";

    if (exitCode == 2)
        std::cerr << usage;

    return exitCode;
}

int main (int argc, char* argv[])
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // No arguments at all is a usage error (exit 2), while an explicit help request succeeds (exit
    // 0).
    if (args.isEmpty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help")
    {
        std::cout << usage;
        return args.isEmpty() ? 2 : 0;
    }

    const auto command = args[0];
    // The command word is removed so that each runner sees only its own arguments.
    args.remove (0);

    if (command == "info")
        return runInfoCommand (args);

    if (command == "play")
        return runPlayCommand (args);

    if (command == "editor")
        return runEditorCommand (args);

    // Any other first word ends here with the usage, including an option given before a command.
    return fail ("unknown command \"" + command + "\"", 2);
}
