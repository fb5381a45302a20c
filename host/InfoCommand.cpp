/*
 * Implements the "info" command. It loads the plug-in named by its single argument and prints its
 * identity, buses, the output layouts it accepts and its own parameters to standard output. It
 * returns 0 on success and 2 for a wrong argument count; a load failure returns whatever fail
 * gives by default.
 */
#include "Commands.h"
#include "HostSession.h"

#include <iostream>

namespace
{
juce::String yesNo (bool value)
{
    return value ? "yes" : "no";
}

void printIdentity (const PluginIdentity& identity)
{
    std::cout << "Name: " << identity.name << "\n"
              << "Vendor: " << identity.vendor << "\n"
              << "Version: " << identity.version << "\n"
              << "Category: " << identity.category << "\n"
              << "Format: " << identity.formatName << "\n"
              << "Instrument: " << yesNo (identity.isInstrument) << "\n"
              << "MIDI in: " << yesNo (identity.acceptsMidi) << "\n"
              << "MIDI out: " << yesNo (identity.producesMidi) << "\n"
              << "Tail: " << juce::String (identity.tailSeconds, 3) << " s\n";
}

void printBuses (HostSession& session)
{
    for (const auto& bus : session.getBuses())
        std::cout << "Bus: " << (bus.isInput ? "input " : "output ") << bus.index << " \"" << bus.name << "\" "
                  << bus.numChannels << " channels (" << bus.layoutName << ")" << (bus.enabled ? "" : ", disabled")
                  << "\n";

    // Each query releases the plug-in and checks only the first output bus. Nothing is lost here
    // because this command never prepares it.
    std::cout << "Output layouts: mono " << yesNo (session.supportsOutputLayout (juce::AudioChannelSet::mono()))
              << ", stereo " << yesNo (session.supportsOutputLayout (juce::AudioChannelSet::stereo())) << "\n";
}

void printParameters (const HostSession& session)
{
    const auto parameters = session.getParameters();
    std::cout << "Parameters: " << parameters.size() << "\n";

    for (const auto& p : parameters)
    {
        // The index is shown one-based and padded to three characters.
        std::cout << "  " << juce::String (p.index + 1).paddedLeft (' ', 3) << "  id " << p.id << "  \"" << p.name
                  << "\""
                  << "  range " << p.minText << " .. " << p.maxText;

        // Only discrete parameters show a step count, because continuous ones report the
        // framework's default.
        if (p.isDiscrete)
            std::cout << " (" << p.numSteps << " steps)";

        std::cout << "  default " << p.defaultText << "  value " << p.currentText << "\n";
    }
}
} // namespace

int runInfoCommand (const juce::StringArray& args)
{
    if (args.size() != 1)
        return fail ("info takes exactly one plug-in path", 2);

    HostSession session;
    const auto loaded = session.load (fileFromArgument (args[0]));

    if (loaded.failed())
        return fail (loaded.getErrorMessage());

    printIdentity (session.getIdentity());
    printBuses (session);
    printParameters (session);
    return 0;
}
