#include "StateXml.h"

#include "UntrustedFiles.h"
#include "Utf8Bytes.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace
{
// The framework's decoders disagree on broken or overlong sequences and could then read a '<' that a
// byte scan does not see, so those are refused; surrogates decode alike everywhere and may pass.
bool isAcceptableUtf8 (const uint8_t* bytes, size_t length)
{
    return isWellFormedUtf8 (bytes, length, Surrogates::allowed);
}

bool startsWith (const char* p, const char* prefix)
{
    return std::strncmp (p, prefix, std::strlen (prefix)) == 0;
}

// Just past the next `terminator`, or nullptr when there is none.
const char* skipPast (const char* p, const char* terminator)
{
    const char* found = std::strstr (p, terminator);
    return found == nullptr ? nullptr : found + std::strlen (terminator);
}

bool isDigit (char c)
{
    return c >= '0' && c <= '9';
}
bool isHexDigit (char c)
{
    return isDigit (c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
int hexValue (char c)
{
    return isDigit (c) ? c - '0' : (c | 0x20) - 'a' + 10;
}

// Surrogates pass as their raw bytes do: the framework's writer turns a lone one back into such a
// reference, and a restore must take back whatever a save wrote.
bool isValidCharacterCode (long long code)
{
    return code > 0 && code <= 0x10ffff;
}

// Steps over one entity at p ('&'). Only the named five and well-formed numeric references pass:
// the parser would swallow anything else up to the next ';' and parse it as markup.
const char* skipEntity (const char* p)
{
    ++p;
    for (const char* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        if (juce::CharacterFunctions::compareIgnoreCaseUpTo (juce::CharPointer_UTF8 (p), juce::CharPointer_ASCII (name),
                                                             (int) std::strlen (name))
            == 0)
            return p + std::strlen (name);

    if (*p != '#')
        return nullptr;
    ++p;
    long long code = 0;
    int digits = 0;
    if (*p == 'x' || *p == 'X')
    {
        for (++p; isHexDigit (*p) && digits < 8; ++p, ++digits)
            code = code * 16 + hexValue (*p);
    }
    else
    {
        for (; isDigit (*p) && digits < 12; ++p, ++digits)
            code = code * 10 + (*p - '0');
    }
    if (digits == 0 || *p != ';' || ! isValidCharacterCode (code))
        return nullptr;
    return p + 1;
}

struct MarkupScan
{
    int depth = 0;
    int elements = 0;
};

// Steps over an element's opening tag, p just past its '<'. Returns nullptr when refused.
const char* skipOpeningTag (const char* p, MarkupScan& scan)
{
    if (++scan.elements > maxStateXmlElements || ++scan.depth > maxStateXmlDepth)
        return nullptr;

    int attributes = 0;
    for (;;)
    {
        const char c = *p;
        if (c == 0 || c == '&')
            return nullptr;
        if (c == '"' || c == '\'')
        {
            if (++attributes > maxStateXmlAttributes)
                return nullptr;
            for (++p; *p != c;)
            {
                if (*p == 0)
                    return nullptr;
                p = *p == '&' ? skipEntity (p) : p + 1;
                if (p == nullptr)
                    return nullptr;
            }
            ++p;
        }
        else if (c == '<')
        {
            // Only comments and processing instructions may sit between attributes.
            if (startsWith (p, "<!--"))
                p = skipPast (p + 4, "-->");
            else if (startsWith (p, "<?"))
                p = skipPast (p + 2, "?>");
            else
                return nullptr;
            if (p == nullptr)
                return nullptr;
        }
        else if (c == '/' && p[1] == '>')
        {
            --scan.depth;
            return p + 2;
        }
        else if (c == '>')
            return p + 1;
        else
            ++p;
    }
}

// The property an attribute becomes in a tree: "base64:" names a binary one.
juce::String propertyNameOf (const juce::String& attributeName)
{
    return attributeName.startsWith ("base64:") ? attributeName.substring (7) : attributeName;
}

// A tree keeps every attribute written twice: it reads the first and saves the last. Only the first stays.
void keepFirstOfEachAttribute (juce::XmlElement& xml)
{
    std::vector<std::pair<juce::String, juce::String>> kept;
    std::set<juce::String> names;
    const int count = xml.getNumAttributes();
    for (int i = 0; i < count; ++i)
    {
        const auto name = xml.getAttributeName (i);
        if (names.insert (propertyNameOf (name)).second)
            kept.emplace_back (name, xml.getAttributeValue (i));
    }
    if (static_cast<int> (kept.size()) == count)
        return;
    xml.removeAllAttributes();
    for (const auto& [name, value] : kept)
        xml.setAttribute (juce::Identifier (name), value);
}

void dropTextElementsAndRepeatedAttributes (juce::XmlElement& xml)
{
    xml.deleteAllTextElements();
    keepFirstOfEachAttribute (xml);
    for (auto* child : xml.getChildIterator())
        dropTextElementsAndRepeatedAttributes (*child);
}
} // namespace

bool decodeUtf8Text (const void* data, size_t size, juce::String& text)
{
    text = {};
    const auto* bytes = static_cast<const uint8_t*> (data);
    const size_t length =
        bytes == nullptr ? 0 : static_cast<size_t> (std::find (bytes, bytes + size, uint8_t { 0 }) - bytes);
    if (length > maxStateXmlBytes || ! isAcceptableUtf8 (bytes, length))
        return false;
    text = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes), static_cast<int> (length));
    return true;
}

bool readStateXmlFile (const juce::File& file, juce::String& text)
{
    text = {};
    juce::MemoryBlock bytes;
    if (! readRegularFile (file, maxStateXmlBytes, bytes))
        return false;

    const auto* data = static_cast<const uint8_t*> (bytes.getData());
    const size_t size = bytes.getSize();
    const bool utf16 = size >= 2 && ((data[0] == 0xff && data[1] == 0xfe) || (data[0] == 0xfe && data[1] == 0xff));
    if (utf16)
    {
        text = juce::String::createStringFromData (data, static_cast<int> (size));
        return true;
    }
    const bool utf8Mark = size >= 3 && data[0] == 0xef && data[1] == 0xbb && data[2] == 0xbf;
    return utf8Mark ? decodeUtf8Text (data + 3, size - 3, text) : decodeUtf8Text (data, size, text);
}

bool isSafeStateXml (const juce::String& text)
{
    // Once the bytes are well-formed, every byte below 0x80 is the very character the parser reads.
    const char* p = text.toRawUTF8();
    const size_t length = std::strlen (p);
    if (length > maxStateXmlBytes || ! isAcceptableUtf8 (reinterpret_cast<const uint8_t*> (p), length))
        return false;

    MarkupScan scan;
    while (p != nullptr && *p != 0)
    {
        if (*p == '&')
            p = skipEntity (p);
        else if (*p != '<')
            ++p;
        else if (startsWith (p, "<!--"))
            p = skipPast (p + 4, "-->");
        else if (startsWith (p, "<![CDATA["))
            p = skipPast (p + 9, "]]>");
        else if (startsWith (p, "<?"))
            p = skipPast (p + 2, "?>");
        else if (p[1] == '!')
            return false; // a DTD or other declaration
        else if (p[1] == '/')
        {
            scan.depth = juce::jmax (0, scan.depth - 1);
            p = skipPast (p + 2, ">");
        }
        else
            p = skipOpeningTag (p + 1, scan);
    }
    return p != nullptr;
}

std::unique_ptr<juce::XmlElement> parseStateXml (const juce::String& text)
{
    if (! isSafeStateXml (text))
        return nullptr;
    juce::XmlDocument document (text);
    return document.getDocumentElement();
}

juce::ValueTree treeFromXml (juce::XmlElement& xml)
{
    dropTextElementsAndRepeatedAttributes (xml);
    return juce::ValueTree::fromXml (xml);
}
