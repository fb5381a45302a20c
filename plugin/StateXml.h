#pragma once

// Untrusted XML (host state blocks, user preset files) made safe before the framework parses it.
// The framework's parser recurses once per nesting level, reads external DTD files and expands
// unknown entities into elements, and its name pool grows in quadratic time; so a hostile or damaged
// text could read other files, exhaust the stack or stall the host. Texts that need any of that, or
// are far larger than any state this plug-in writes, are refused.

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <memory>

// The most this plug-in writes: a host restore keeps only what still fits once saved again, with room
// for the preset's name and bank to change later. Its own states hold under fifty elements.
constexpr size_t maxSavedStateBytes = 1 << 20;
constexpr int maxSavedStateElements = 4096;
constexpr int maxSavedStateAttributes = 256; // per element

// The most a restore or a preset load reads. The text limit is the same; but an earlier build could
// save a state it had accepted at the limits above with its own elements (the parameters', the pads,
// the learned shape) and the preset's name and bank added, and such a state is taken back.
constexpr size_t maxStateXmlBytes = maxSavedStateBytes;
constexpr int maxStateXmlDepth = 64; // ours nest three levels
constexpr int maxStateXmlElements = maxSavedStateElements + 256;
constexpr int maxStateXmlAttributes = maxSavedStateAttributes + 8;

// Well-formed UTF-8 up to the first zero byte (overlong forms and cut sequences refused, surrogates
// accepted), at most maxStateXmlBytes. Returns false and leaves `text` empty when the bytes are not acceptable.
bool decodeUtf8Text (const void* data, size_t size, juce::String& text);

// A regular file's text: UTF-8 with or without its byte-order mark, or UTF-16 with one. False when the
// file is not a regular file, cannot be read, is larger than maxStateXmlBytes or does not decode.
bool readStateXmlFile (const juce::File& file, juce::String& text);

// True when the text holds no DTD or other "<!" markup besides comments and CDATA, no entity other
// than the five named ones and numeric character references, and stays within the limits above.
bool isSafeStateXml (const juce::String& text);

// Checks the text with isSafeStateXml, then parses it. nullptr when refused or not well-formed.
std::unique_ptr<juce::XmlElement> parseStateXml (const juce::String& text);

// ValueTree::fromXml after dropping text elements, which a tree cannot hold, and every repeat of an
// attribute an element already has (the first one is the one read).
juce::ValueTree treeFromXml (juce::XmlElement& xml);
