#pragma once

// Untrusted XML (host state blocks, user preset files) made safe before the framework parses it.
// The framework's parser recurses once per nesting level, reads external DTD files and expands
// unknown entities into elements, and its name pool grows in quadratic time; so a hostile or damaged
// text could read other files, exhaust the stack or stall the host. Texts that need any of that, or
// are far larger than any state this plug-in writes, are refused; ours never come near the limits.

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <memory>

constexpr size_t maxStateXmlBytes = 1 << 20;
constexpr int maxStateXmlDepth = 64;        // ours nest three levels
constexpr int maxStateXmlElements = 4096;   // ours hold under fifty
constexpr int maxStateXmlAttributes = 256;  // per element; ours hold at most four

// Well-formed UTF-8 up to the first zero byte (overlong forms and cut sequences refused),
// at most maxStateXmlBytes. Returns false and leaves `text` empty when the bytes are not acceptable.
bool decodeUtf8Text (const void* data, size_t size, juce::String& text);

// A file's text: UTF-8 with or without its byte-order mark, or UTF-16 with one. False when the file
// cannot be read, is larger than maxStateXmlBytes or does not decode.
bool readStateXmlFile (const juce::File& file, juce::String& text);

// True when the text holds no DTD or other "<!" markup besides comments and CDATA, no entity other
// than the five named ones and numeric character references, and stays within the limits above.
bool isSafeStateXml (const juce::String& text);

// Checks the text with isSafeStateXml, then parses it. nullptr when refused or not well-formed.
std::unique_ptr<juce::XmlElement> parseStateXml (const juce::String& text);

// ValueTree::fromXml after dropping text elements, which a tree cannot hold.
juce::ValueTree treeFromXml (juce::XmlElement& xml);
