/*
 * Opens a folder in the file browser only where a failure can be noticed. findDesktopOpener walks
 * a colon-separated search path for an executable named xdg-open. openFolderInFileBrowser requires
 * the folder to exist and, on Linux and BSD, requires such an opener before asking the framework
 * to start it.
 */
#include "FolderOpener.h"

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <unistd.h>
#endif

namespace
{
constexpr auto desktopOpenerName = "xdg-open";

bool isExecutableFile (const juce::File& file)
{
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    return file.existsAsFile() && access (file.getFullPathName().toRawUTF8(), X_OK) == 0;
#else
    return file.existsAsFile();
#endif
}
} // namespace

juce::File findDesktopOpener (const juce::String& searchPath)
{
    for (const auto& entry : juce::StringArray::fromTokens (searchPath, ":", ""))
    {
        // Empty or relative entries are skipped, so the result never depends on the working
        // directory.
        if (entry.isEmpty() || ! juce::File::isAbsolutePath (entry))
            continue;
        const auto candidate = juce::File (entry).getChildFile (desktopOpenerName);
        if (isExecutableFile (candidate))
            return candidate;
    }
    return {};
}

bool openFolderInFileBrowser (const juce::File& folder)
{
    if (! folder.isDirectory())
        return false;
#if JUCE_LINUX || JUCE_BSD
    if (findDesktopOpener (juce::SystemStats::getEnvironmentVariable ("PATH", {})) == juce::File())
        return false;
#endif
    return folder.startAsProcess();
}
