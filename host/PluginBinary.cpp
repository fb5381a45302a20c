/*
 * Chooses the file given to VST3 loading: on Windows a bundle's inner module when present, else
 * the path unchanged.
 */
#include "PluginBinary.h"

juce::File pluginBinaryFor (const juce::File& bundle)
{
#if JUCE_WINDOWS
    const auto module =
        bundle.getChildFile ("Contents").getChildFile ("x86_64-win").getChildFile (bundle.getFileName());
    if (bundle.isDirectory() && module.existsAsFile())
        return module;
#endif
    return bundle;
}
