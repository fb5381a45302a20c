#include "UntrustedFiles.h"

#include "Utf8Bytes.h"

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <cstring>
 #include <dirent.h>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
#if ! JUCE_WINDOWS
constexpr size_t readChunkBytes = 65536;

bool isRegularFileAt (const juce::String& path)
{
    struct stat info
    {
    };
    return ::stat (path.toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

struct Descriptor
{
    explicit Descriptor (int fd) : handle (fd) {}
    ~Descriptor()
    {
        if (handle >= 0)
            ::close (handle);
    }
    Descriptor (const Descriptor&) = delete;
    Descriptor& operator= (const Descriptor&) = delete;
    int handle;
};

// Appends everything up to the end of the file, or fails once more than maxBytes have come (the
// file grew since its size was read).
bool readToEnd (int fd, size_t maxBytes, size_t expectedBytes, juce::MemoryBlock& bytes)
{
    juce::MemoryOutputStream out (bytes, false);
    out.preallocate (expectedBytes);
    juce::HeapBlock<char> chunk (readChunkBytes);
    for (;;)
    {
        const ssize_t n = ::read (fd, chunk.get(), readChunkBytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (out.getDataSize() + static_cast<size_t> (n) > maxBytes)
            return false;
        out.write (chunk.get(), static_cast<size_t> (n));
    }
}
#endif
} // namespace

juce::Array<juce::File> listRegularFiles (const juce::File& folder, const juce::String& suffix)
{
    juce::Array<juce::File> files;
#if JUCE_WINDOWS
    // Names are UTF-16 there, and a folder holds no FIFO.
    files = folder.findChildFiles (juce::File::findFiles, false, "*" + suffix);
#else
    const auto folderPath = folder.getFullPathName();
    if (folderPath.isEmpty())
        return files;
    DIR* dir = ::opendir (folderPath.toRawUTF8());
    if (dir == nullptr)
        return files;
    while (const auto* entry = ::readdir (dir))
    {
        const auto* name = reinterpret_cast<const uint8_t*> (entry->d_name);
        const size_t length = std::strlen (entry->d_name);
        if (! isWellFormedUtf8 (name, length, Surrogates::refused))
            continue;
        const auto fileName = juce::String::fromUTF8 (entry->d_name, static_cast<int> (length));
        if (! fileName.endsWith (suffix))
            continue;
        const auto file = folder.getChildFile (fileName);
        if (isRegularFileAt (file.getFullPathName()))
            files.add (file);
    }
    ::closedir (dir);
#endif
    return files;
}

bool readRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& bytes)
{
    bytes.reset();
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return false;
#if JUCE_WINDOWS
    if (! file.existsAsFile() || file.getSize() > static_cast<juce::int64> (maxBytes))
        return false;
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;
    // One byte more than allowed tells a file that grew since its size was read.
    if (in.readIntoMemoryBlock (bytes, static_cast<ssize_t> (maxBytes + 1)) > maxBytes)
    {
        bytes.reset();
        return false;
    }
    return true;
#else
    // Without O_NONBLOCK, opening a FIFO would wait for a writer; what was opened is checked afterwards,
    // so an entry swapped for a FIFO or a folder since it was listed is refused too.
    const Descriptor fd (::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.handle < 0)
        return false;
    struct stat info
    {
    };
    if (::fstat (fd.handle, &info) != 0 || ! S_ISREG (info.st_mode) || info.st_size < 0
        || static_cast<unsigned long long> (info.st_size) > maxBytes)
        return false;

    if (! readToEnd (fd.handle, maxBytes, static_cast<size_t> (info.st_size), bytes))
    {
        bytes.reset();
        return false;
    }
    return true;
#endif
}
