#include "PrivateDragFolder.h"

#include <algorithm>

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
    struct stat info
    {
    };
    if (lstat (folder.getFullPathName().toRawUTF8(), &info) != 0)
        return false;
    return S_ISDIR (info.st_mode) && info.st_uid == geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

bool createPrivateFolder (const juce::File& folder, bool& created)
{
    // mkdir never follows a symbolic link in the last place: an existing link makes it fail, and the
    // check below then refuses it.
    created = mkdir (folder.getFullPathName().toRawUTF8(), S_IRWXU) == 0;
    if (! created && errno != EEXIST)
        return false;
    return isPrivateFolder (folder);
}

// unlink removes a link itself, never what it points to; only a regular file of ours is removed.
void removeOwnFile (const juce::File& file)
{
    struct stat info
    {
    };
    const auto path = file.getFullPathName().toRawUTF8();
    if (lstat (path, &info) == 0 && S_ISREG (info.st_mode) && info.st_uid == geteuid())
        unlink (path);
}

// rmdir removes only an empty folder, and never through a link.
void removeEmptyFolder (const juce::File& folder)
{
    rmdir (folder.getFullPathName().toRawUTF8());
}
#else
juce::String userName()
{
    return juce::SystemStats::getLogonName();
}

// Elsewhere the temporary folder already belongs to the user.
bool createPrivateFolder (const juce::File& folder, bool& created)
{
    created = ! folder.exists();
    return folder.createDirectory().wasOk() && folder.isDirectory() && ! folder.isSymbolicLink();
}

void removeOwnFile (const juce::File& file)
{
    if (file.existsAsFile() && ! file.isSymbolicLink())
        file.deleteFile();
}

bool isPrivateFolder (const juce::File& folder)
{
    return folder.isDirectory() && ! folder.isSymbolicLink();
}

// Removes only an empty folder.
void removeEmptyFolder (const juce::File& folder)
{
    folder.deleteFile();
}
#endif

juce::File makePrivateDragFolder (const juce::File& temporaryFolder, const juce::String& instanceTag, bool& created)
{
    created = false;
    const auto base = temporaryFolder.getFullPathName();
    if (base.isEmpty() || ! juce::File::isAbsolutePath (base) || ! temporaryFolder.isDirectory())
        return {};
    const auto folder = temporaryFolder.getChildFile (folderPrefix + userName() + "-" + instanceTag);
    return createPrivateFolder (folder, created) ? folder : juce::File();
}
} // namespace

juce::String makeInstanceTag (const void* instance)
{
    const auto address = static_cast<uint64_t> (reinterpret_cast<juce::pointer_sized_uint> (instance));
    return juce::String::toHexString (static_cast<juce::int64> (mix (address ^ processSecret())));
}

PrivateDragFolder::PrivateDragFolder (const juce::String& instanceTag) : tag (instanceTag) {}

PrivateDragFolder::~PrivateDragFolder()
{
    removeWhatWasMade();
}

juce::File PrivateDragFolder::fileFor (const juce::File& temporaryFolder, const juce::String& fileName)
{
    bool created = false;
    const auto folder = makePrivateDragFolder (temporaryFolder, tag, created);
    if (folder == juce::File())
        return {};

    auto record = std::find_if (made.begin(), made.end(), [&] (const Made& m) { return m.folder == folder; });
    if (record == made.end())
        record = made.insert (made.end(), { folder, created, {} });
    else
        record->createdHere = record->createdHere || created; // made again after it went

    record->fileNames.addIfNotAlreadyThere (fileName);
    return folder.getChildFile (fileName);
}

void PrivateDragFolder::removeWhatWasMade()
{
    for (const auto& record : made)
    {
        // A folder that is no longer the private one it was (replaced, opened up) is not touched.
        if (! isPrivateFolder (record.folder))
            continue;

        for (const auto& name : record.fileNames)
            removeOwnFile (record.folder.getChildFile (name));

        if (record.createdHere)
            removeEmptyFolder (record.folder);
    }

    made.clear();
}
