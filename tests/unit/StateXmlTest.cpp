/*
 * Checks the state XML guard and parser, which must agree on every text: ordinary markup and what
 * the plugin writes are accepted, while DTDs, unknown or bad entity and character references,
 * unterminated constructs and texts past the depth, element, attribute or byte limits are refused.
 * decodeUtf8Text must take only well-formed UTF-8 within the byte limit. treeFromXml must drop
 * text nodes and keep the first of a repeated attribute.
 */
#include "StateXml.h"

#include <gtest/gtest.h>

namespace
{
// Builds depth opening tags followed by depth closing tags; nested (2) is "<a><a></a></a>". A
// custom open string can hide a closing tag in an attribute, comment or CDATA, which must not
// lower the counted depth.
juce::String nested (int depth, const juce::String& open = "<a>", const juce::String& close = "</a>")
{
    return juce::String::repeatedString (open, depth) + juce::String::repeatedString (close, depth);
}

// Reports only whether decoding succeeds; the decoded text is thrown away.
bool decodes (std::initializer_list<int> bytes)
{
    std::vector<uint8_t> data;
    for (int b : bytes)
        data.push_back ((uint8_t) b);
    juce::String text;
    return decodeUtf8Text (data.data(), data.size(), text);
}
} // namespace

TEST (StateXml, AcceptsWhatThePluginWritesAndOrdinaryMarkup)
{
    const char* texts[] = {
        ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<MARIVEL presetName=\"A &amp; B &#233; &#x1F600;\">\r\n"
         "  <PARAM id=\"root\" value=\"9.0\"/>\r\n  <PADS>\r\n    <PAD degree=\"0\"/>\r\n  </PADS>\r\n</MARIVEL>\r\n"),
        "<MARIVEL><!-- a comment with <b><b><b> and </c> --><![CDATA[ <x><x> ]]><?pi <y> ?></MARIVEL>",
        "<MARIVEL a='single &lt;quotes&gt;' b=\"/> and > inside\"/>",
        "<MARIVEL >text &quot;&apos;&AMP;</MARIVEL>",
        "<MARIVEL presetName=\"&#55296;&#xDFFF;\"/>", // what the writer makes of lone surrogates
    };
    for (const char* text : texts)
    {
        // isSafeStateXml and parseStateXml are each asked, and each must accept.
        EXPECT_TRUE (isSafeStateXml (juce::String::fromUTF8 (text))) << text;
        EXPECT_NE (parseStateXml (juce::String::fromUTF8 (text)), nullptr) << text;
    }
}

TEST (StateXml, RefusesWhatCouldRunAwayWithTheParser)
{
    const juce::String texts[] = {
        "<!DOCTYPE m [<!ENTITY e \"x\">]><MARIVEL>&e;</MARIVEL>",
        "<MARIVEL><!ELEMENT x ANY></MARIVEL>",
        "<MARIVEL>&unknown;</MARIVEL>",
        "<MARIVEL>&<a><a>;</MARIVEL>",
        "<MARIVEL a=\"&x;\"/>",
        "<MARIVEL>&#0;</MARIVEL>",
        "<MARIVEL>&#1114112;</MARIVEL>",
        "<MARIVEL>&#;</MARIVEL>",
        "<MARIVEL a=\"unterminated/>",
        "<MARIVEL><!-- unterminated",
        "<MARIVEL><![CDATA[ unterminated",
        "<MARIVEL & x=\"1\"/>",
        "<MARIVEL <b/> />",
        nested (maxStateXmlDepth + 1),
        nested (maxStateXmlDepth + 1, "<a x=\"</a>\">"),
        nested (maxStateXmlDepth + 1, "<a><!-- </a> -->"),
        nested (maxStateXmlDepth + 1, "<a><![CDATA[</a>]]>"),
        "<r>" + juce::String::repeatedString ("<a/>", maxStateXmlElements) + "</r>",
        "<r" + juce::String::repeatedString (" a=\"1\"", maxStateXmlAttributes + 1) + "/>",
        "<r>" + juce::String::repeatedString ("x", (int) maxStateXmlBytes) + "</r>",
    };
    for (const auto& text : texts)
    {
        // Both refuse. The element case has maxStateXmlElements children plus the root, one over
        // the limit, and the byte case adds the tags to maxStateXmlBytes characters.
        EXPECT_FALSE (isSafeStateXml (text)) << text.substring (0, 80);
        EXPECT_EQ (parseStateXml (text), nullptr) << text.substring (0, 80);
    }
}

TEST (StateXml, LimitsAreInclusive)
{
    // Exactly at each limit the text passes: depth maxStateXmlDepth, maxStateXmlElements elements
    // and maxStateXmlAttributes attributes.
    EXPECT_TRUE (isSafeStateXml (nested (maxStateXmlDepth)));
    EXPECT_TRUE (isSafeStateXml (juce::String::repeatedString ("<a/>", maxStateXmlElements)));
    EXPECT_TRUE (isSafeStateXml ("<r" + juce::String::repeatedString (" a=\"1\"", maxStateXmlAttributes) + "/>"));
    // Self-closed and closed elements give their depth back.
    EXPECT_TRUE (isSafeStateXml ("<r>" + juce::String::repeatedString (nested (maxStateXmlDepth - 1), 20) + "</r>"));
}

TEST (StateXml, DecodesOnlyWellFormedUtf8)
{
    EXPECT_TRUE (decodes ({ '<', 'a', '/', '>' }));
    EXPECT_TRUE (decodes ({ 0xc3, 0xa9 }));              // é
    EXPECT_TRUE (decodes ({ 0xf0, 0x9f, 0x98, 0x80 }));  // U+1F600
    EXPECT_TRUE (decodes ({ 'a', 0, 0xff }));            // the text ends at the zero byte
    EXPECT_FALSE (decodes ({ 0xc0, 0xbc }));             // overlong '<'
    EXPECT_FALSE (decodes ({ 0xe0, 0x80, 0xbc }));       // overlong '<'
    EXPECT_FALSE (decodes ({ 0xf0, 0x3c, 0x3c, 0x3c })); // a lead byte swallowing '<<<'
    EXPECT_FALSE (decodes ({ 0xc3 }));                   // cut
    EXPECT_FALSE (decodes ({ 0xf4, 0x90, 0x80, 0x80 })); // above U+10FFFF
    EXPECT_FALSE (decodes ({ 0xff }));

    juce::String text;
    // One byte over maxStateXmlBytes is refused. Exactly the limit decodes, and the decoded text
    // keeps all of those characters.
    std::vector<uint8_t> big (maxStateXmlBytes + 1, 'x');
    EXPECT_FALSE (decodeUtf8Text (big.data(), big.size(), text));
    EXPECT_TRUE (decodeUtf8Text (big.data(), big.size() - 1, text));
    EXPECT_EQ ((size_t) text.length(), maxStateXmlBytes);
}

TEST (StateXml, TreeSkipsTextElements)
{
    // The text nodes "text" and "more" are dropped, so each level keeps only its one element
    // child.
    auto xml = parseStateXml ("<MARIVEL a=\"1\">text<PADS>more<PAD degree=\"2\"/></PADS></MARIVEL>");
    ASSERT_NE (xml, nullptr);
    const auto tree = treeFromXml (*xml);
    EXPECT_TRUE (tree.hasType ("MARIVEL"));
    EXPECT_EQ (tree.getProperty ("a").toString(), "1");
    ASSERT_EQ (tree.getNumChildren(), 1);
    ASSERT_EQ (tree.getChild (0).getNumChildren(), 1);
    EXPECT_EQ (tree.getChild (0).getChild (0).getProperty ("degree").toString(), "2");
}

// A tree would read an attribute's first value and save its last: only the first stays, at every level.
TEST (StateXml, TreeKeepsTheFirstOfAnAttributeWrittenTwice)
{
    auto xml = parseStateXml ("<MARIVEL presetName=\"A\" b=\"1\" presetName=\"B\"><PADS><PAD degree=\"2\" type=\"3\" "
                              "degree=\"9\" degree=\"10\"/></PADS></MARIVEL>");
    ASSERT_NE (xml, nullptr);
    const auto tree = treeFromXml (*xml);
    // Properties keep their first-seen order, and the repeats are dropped instead of overwriting.
    ASSERT_EQ (tree.getNumProperties(), 2);
    EXPECT_EQ (tree.getPropertyName (0).toString(), "presetName");
    EXPECT_EQ (tree.getProperty ("presetName").toString(), "A");
    EXPECT_EQ (tree.getPropertyName (1).toString(), "b");
    const auto pad = tree.getChild (0).getChild (0);
    ASSERT_EQ (pad.getNumProperties(), 2);
    EXPECT_EQ (pad.getProperty ("degree").toString(), "2");
    EXPECT_EQ (pad.getProperty ("type").toString(), "3");
    // And it saves what it reads.
    EXPECT_EQ (tree.createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<MARIVEL presetName=\"A\" b=\"1\"><PADS><PAD degree=\"2\" type=\"3\"/></PADS></MARIVEL>");
}
