// The XML dialect of the file utility: the same table holds for the tinyxml2 backend (POSIX) and
// for the Windows reader, so that a config file loads, or fails, alike on both systems.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KtXml.h"
#include "TestSupport.h"
#include "XmlInspect.h"

namespace {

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

TEST_F(KtXmlDialectTest, ElementsNestUpToTheDepthLimit) {
    const struct {
        int depth;
        bool emptyInnermost;
        bool loads;
    } cases[] = {{98, false, true}, {99, true, true}, {99, false, false}, {100, true, false}};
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
