/*
 * Builds a folder under the temporary folder for one user and one instance, and a tag that names
 * an instance without showing its address. makeInstanceTag scrambles the address with a random
 * per-process value. makePrivateDragFolder names the folder from the prefix, the user (the
 * effective user id on Linux, macOS and BSD, the logon name elsewhere) and the tag, then creates
 * or checks it.
 */
#include "PrivateDragFolder.h"

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <cerrno>
 #include <sys/stat.h>
 #include <sys/types.h>
 #include <unistd.h>
#endif

namespace
{
constexpr auto folderPrefix = "Marivel-";

uint64_t mix (uint64_t x)
{
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

uint64_t processSecret()
{
    // Made once per process and forced odd, so the same address always gives the same tag within a
    // run.
    static const uint64_t secret = static_cast<uint64_t> (juce::Random().nextInt64()) | 1u;
    return secret;
}

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
juce::String userName()
{
    return juce::String (static_cast<juce::uint64> (geteuid()));
}

bool isPrivateFolder (const juce::File& folder)
{
    struct stat info {};
    // lstat judges a symbolic link as itself, so a link fails the directory test.
    if (lstat (folder.getFullPathName().toRawUTF8(), &info) != 0)
        return false;
    return S_ISDIR (info.st_mode) && info.st_uid == geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

bool createPrivateFolder (const juce::File& folder)
{
    // mkdir never follows a symbolic link in the last place: an existing link makes it fail, and the
    // check below then refuses it.
    if (mkdir (folder.getFullPathName().toRawUTF8(), S_IRWXU) != 0 && errno != EEXIST)
        return false;
    return isPrivateFolder (folder);
}
#else
juce::String userName()
{
    return juce::SystemStats::getLogonName();
}

// Elsewhere the temporary folder already belongs to the user.
bool createPrivateFolder (const juce::File& folder)
{
    return folder.createDirectory().wasOk() && folder.isDirectory() && ! folder.isSymbolicLink();
}
#endif
} // namespace

juce::String makeInstanceTag (const void* instance)
{
    const auto address = static_cast<uint64_t> (reinterpret_cast<juce::pointer_sized_uint> (instance));
    return juce::String::toHexString (static_cast<juce::int64> (mix (address ^ processSecret())));
}

juce::File makePrivateDragFolder (const juce::File& temporaryFolder, const juce::String& instanceTag)
{
    const auto base = temporaryFolder.getFullPathName();
    // An empty, relative or missing temporary folder gives File().
    if (base.isEmpty() || ! juce::File::isAbsolutePath (base) || ! temporaryFolder.isDirectory())
        return {};
    const auto folder = temporaryFolder.getChildFile (folderPrefix + userName() + "-" + instanceTag);
    return createPrivateFolder (folder) ? folder : juce::File();
}
