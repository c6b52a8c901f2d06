// The XML dialect of the file utility, which reads with tinyxml2 on every system (Debian's on
// Linux, the vendored copy of the same version on Windows): one table for every build, so that a
// config file loads, or fails, alike everywhere, and a change of tinyxml2 shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KtXml.h"
#include "TestSupport.h"
#include "XmlInspect.h"

#include <tinyxml2.h>

namespace {

// Which reader the tables are held against: a failure under another tinyxml2 names its version.
std::string Reader() {
    return "tinyxml2 " + std::to_string(TINYXML2_MAJOR_VERSION) + "." +
           std::to_string(TINYXML2_MINOR_VERSION) + "." + std::to_string(TINYXML2_PATCH_VERSION);
}

struct Case {
    const char* what;
    std::string content;
    bool loads;
    std::string root;  // name of the root element of a loaded document; empty for none
    std::string x;     // the root's attribute "x"
};

class KtXmlDialectTest : public testsupport::ConfigTest {
  protected:
    KtXmlError Load(KtXMLDocument& document, const std::string& content) {
        const auto path = config.Root() / "dialect.xml";
        testsupport::ConfigFolder::Write(path, content);
        return document.LoadFile(path.string());
    }

    static std::string Nested(int depth, bool emptyInnermost) {
        std::string text;
        for (int i = 1; i < depth; ++i) text += "<e>";
        text += emptyInnermost ? "<e/>" : "<e></e>";
        for (int i = 1; i < depth; ++i) text += "</e>";
        return text;
    }
};

TEST_F(KtXmlDialectTest, AcceptsRefusesAndDecodesAlikeOnEverySystem) {
    const std::vector<Case> cases = {
        {"empty file", "", false, "", ""},
        {"blanks only", " \n\t\r\n ", false, "", ""},
        {"byte order mark", "\xEF\xBB\xBF<a x='1'/>", true, "a", "1"},
        {"blanks, then the mark", " \xEF\xBB\xBF<a/>", true, "a", ""},
        {"the mark, then blanks only", "\xEF\xBB\xBF  ", true, "", ""},
        {"UTF-16", std::string("\xFF\xFE<\0a\0/\0>\0", 10), false, "", ""},
        {"declaration only", "<?xml version=\"1.0\"?>", true, "", ""},
        {"comment only", "<!-- c -->", true, "", ""},
        {"declaration after an element", "<a/><?xml version=\"1.0\"?>", false, "", ""},
        {"two top-level elements", "<a/><b/>", true, "a", ""},
        {"text only", "hello", false, "", ""},
        {"text before the root", "hello<a/>", true, "a", ""},
        {"text after the root", "<a/>hello", false, "", ""},
        {"closing tag ends the document", "<a/></a><<<", true, "a", ""},
        {"unclosed", "<a>", false, "", ""},
        {"mismatched", "<a></b>", false, "", ""},
        {"NUL ends the document", std::string("<a x='1'/>\0<<<", 14), true, "a", "1"},
        {"NUL inside", std::string("<a x='1'>\0</a>", 14), false, "", ""},
        {"name starts with a digit", "<1a/>", false, "", ""},
        {"blank after <", "< a x='1'/>", true, "a", "1"},
        {"prefixed names", "<p:a xmlns:p='u' p:x='1' x='2'/>", true, "p:a", "2"},
        {"repeated attribute", "<a x='1' x='2'/>", false, "", ""},
        {"unquoted value", "<a x=1/>", false, "", ""},
        {"value without =", "<a x/>", false, "", ""},
        {"no blank between attributes", "<a y='1'x='2'/>", true, "a", "2"},
        {"blanks around =", "<a x = \"v\"/>", true, "a", "v"},
        {"predefined entities", "<a x='&lt;&gt;&amp;&quot;&apos;'/>", true, "a", "<>&\"'"},
        {"unknown entity kept", "<a x='&foo;'/>", true, "a", "&foo;"},
        {"raw & and <", "<a x='a&b<c'/>", true, "a", "a&b<c"},
        {"character references", "<a x='&#65;&#x42;&#x4e2d;'/>", true, "a", "AB\xE4\xB8\xAD"},
        {"malformed reference kept", "<a x='&#xZZ;&#X41;'/>", true, "a", "&#xZZ;&#X41;"},
        {"reference to NUL ends the value", "<a x='ab&#0;cd'/>", true, "a", "ab"},
        {"blanks and line ends", "<a x='a\tb\r\nc\rd'/>", true, "a", "a\tb\nc\nd"},
        {"bytes as they stand", "<a x='\xFF\xC4\xE3'/>", true, "a", "\xFF\xC4\xE3"},
        {"declared encoding ignored", "<?xml version='1.0' encoding='GBK'?><a x='\xC4\xE3'/>", true,
         "a", "\xC4\xE3"},
        {"DOCTYPE skipped, its entities unused", "<!DOCTYPE a [<!ENTITY e 'v'>]><a x='&e;'/>", true,
         "a", "&e;"},
        {"CDATA and processing instruction", "<?pi x?><a><![CDATA[<b/>]]></a>", true, "a", ""},
        {"unterminated comment", "<a/><!-- c", false, "", ""},
    };
    SCOPED_TRACE(Reader());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KtXMLDocument document;
        EXPECT_EQ(Load(document, c.content) == 0, c.loads);
        if (!c.loads) continue;  // what a failed document still holds is nobody's business
        const KtXmlElement root = document.RootElement();
        EXPECT_EQ(ktfileutil::ElementName(root), c.root);
        EXPECT_EQ(root.Attribute("x"), c.x);
    }
}

// Character references that tinyxml2 reads in a way of its own, and values where it garbles.
TEST_F(KtXmlDialectTest, ReferencesAndAmpersandsReadAsTinyxml2ReadsThem) {
    const struct {
        const char* what;
        std::string value;  // as written in the file, between single quotes
        std::string read;   // as tinyxml2 9.0.0 reads it
    } cases[] = {
        // The digits are read back from the ";" to the nearest "#" (or "x" after "&#x").
        {"a second # or x", "&##65;&#xx41;&#1#2;", "AA\x02"},
        {"the reference runs to the next ;", "&#65&#66;", "B"},
        {"no digit after the last #: NUL", "ab&##;cd", "ab"},
        {"a non-digit after the last # or x: kept as text", "&#x1#41;&#5a;", "&#x1#41;&#5a;"},
        {"beyond every character, below 2^32", "&#x80000041;&#4294967295;", ""},
        // Each digit is weighted by a 32-bit multiplier: the digits of a hexadecimal value above
        // the low 32 bits count for nothing, and decimal digits are weighted by powers of ten
        // modulo 2^32 (10^34 is a multiple of 2^32). Where those weighted digits add up beyond
        // 32 bits ("&#4294967361;"), the sum is kept in an unsigned long, which is 64 bits wide on
        // Linux and 32 on Windows: it names no character on Linux and "A" on Windows, so no such
        // value is in the table.
        {"hexadecimal beyond 2^32", "&#x100000041;", "A"},
        {"decimal beyond 2^32", "&#1" + std::string(32, '0') + "65;", "A"},
        // An "&" that starts no entity stays as it stands until an entity, a reference or a line
        // end pair has made the value shorter than its text: from then on a stale byte of the
        // text takes the place of the "&".
        {"unknown entity first", "&foo;&amp;", "&foo;&"},
        {"unknown entity after an entity", "&amp;&foo;", "&afoo;"},
        {"bare & after a line end pair", "a\r\nb&c", "a\nbbc"},
        {"bare & at the end, after a reference", "&#65;&", "A#"},
    };
    SCOPED_TRACE(Reader());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KtXMLDocument document;
        ASSERT_EQ(Load(document, "<a x='" + c.value + "'/>"), 0);
        EXPECT_EQ(document.RootElement().Attribute("x"), c.read);
    }
}

TEST_F(KtXmlDialectTest, ElementsNestUpToTheDepthLimit) {
    const struct {
        int depth;
        bool emptyInnermost;
        bool loads;
    } cases[] = {{98, false, true}, {99, true, true}, {99, false, false}, {100, true, false}};
    SCOPED_TRACE(Reader());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.depth) + (c.emptyInnermost ? " <e/>" : " <e></e>"));
        KtXMLDocument document;
        EXPECT_EQ(Load(document, Nested(c.depth, c.emptyInnermost)) == 0, c.loads);
    }
}

TEST_F(KtXmlDialectTest, ElementLinesCountEveryLineFeed) {
    KtXMLDocument document;
    ASSERT_EQ(Load(document, "\n<a y='1\n2'>\r\n<!-- \n -->\n<b\n x='1'/><c/>\n</a>"), 0);
    const KtXmlElement a = document.RootElement();
    EXPECT_EQ(ktfileutil::ElementLine(a), 2);
    EXPECT_EQ(ktfileutil::ElementLine(a.FirstNode("b")), 6);
    EXPECT_EQ(ktfileutil::ElementLine(a.FirstNode("c")), 7);
    EXPECT_TRUE(ktfileutil::HasAttribute(a.FirstNode("b"), "x"));
    EXPECT_FALSE(ktfileutil::HasAttribute(a.FirstNode("b"), "y"));
}

TEST_F(KtXmlDialectTest, LoadingAgainReplacesTheContent) {
    KtXMLDocument document;
    ASSERT_EQ(Load(document, "<a x='1'/>"), 0);
    ASSERT_EQ(Load(document, "<b/>"), 0);
    EXPECT_EQ(ktfileutil::ElementName(document.RootElement()), "b");
    EXPECT_TRUE(document.RootElement().NextSiblingElement("").IsElementNull());
}

}  // namespace
