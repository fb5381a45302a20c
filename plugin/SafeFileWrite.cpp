#include "SafeFileWrite.h"

namespace
{
constexpr size_t writeChunkBytes = 65536;

// Hidden, and ending in ".tmp" so that no folder listing takes a leftover for a preset or a clip.
juce::File temporarySibling (const juce::File& target)
{
    auto& random = juce::Random::getSystemRandom();
    juce::File candidate;
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        const auto name = "." + target.getFileName() + "." + juce::String::toHexString (random.nextInt()) + ".tmp";
        candidate = target.getSiblingFile (name);
        if (! candidate.exists())
            break;
    }
    return candidate;
}

// An unbuffered stream reports every short write, which the buffered one only does through errno.
bool writeAll (const juce::File& file, const void* data, size_t size)
{
    juce::FileOutputStream out (file, 0);
    if (! out.openedOk())
        return false;
    auto* bytes = static_cast<const char*> (data);
    for (size_t done = 0; done < size;)
    {
        const size_t chunk = juce::jmin (writeChunkBytes, size - done);
        if (! out.write (bytes + done, chunk))
            return false;
        done += chunk;
    }
    out.flush();
    return out.getStatus().wasOk();
}
} // namespace

bool writeFileAtomically (const juce::File& target, const void* data, size_t size)
{
    if (target.getFullPathName().isEmpty() || target.isDirectory())
        return false;

    const auto folder = target.getParentDirectory();
    if (! folder.createDirectory().wasOk() || ! folder.isDirectory())
        return false;

    const auto temporary = temporarySibling (target);
    const bool written = writeAll (temporary, data, size) && temporary.getSize() == static_cast<juce::int64> (size)
                      && temporary.replaceFileIn (target);
    if (! written)
        temporary.deleteFile();
    return written;
}
