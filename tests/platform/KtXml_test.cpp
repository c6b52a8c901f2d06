/*
 * Checks the XML document and its element handles through real files: each text is written to the
 * config folder, loaded, and then walked from the root by child, sibling and attribute. Null
 * handles stand for whatever is not found, so a walk can go on without checks and ends when
 * IsElementNull turns true. Failed loads show up as a non-zero result.
 */
#include "KtXml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "XmlInspect.h"

namespace {

class KtXmlTest : public testsupport::ConfigTest {
  protected:
    // Loads `content` written to a file; the document must outlive every handle taken from it.
    void Load(const std::string& content) {
        const auto path = config.Root() / "doc.xml";
        testsupport::ConfigFolder::Write(path, content);
        // A fatal assertion returns from Load only, so the test body still goes on after a failed
        // load.
        ASSERT_EQ(document.LoadFile(path.string()), 0);
    }
    KtXMLDocument document;
};

TEST(KtXmlElementTest, NullHandleIsSafeEverywhere) {
    const KtXmlElement null;
    EXPECT_TRUE(null.IsElementNull());
    EXPECT_TRUE(null.FirstNode("report").IsElementNull());
    EXPECT_TRUE(null.NextSiblingElement("").IsElementNull());
    EXPECT_TRUE(null.NextSiblingElement("report").IsElementNull());
    EXPECT_EQ(null.Attribute("id"), "");
    EXPECT_TRUE(KtXmlElement(nullptr).IsElementNull());
}

TEST(KtXMLDocumentTest, UnloadedOrFailedDocumentGivesNullHandles) {
    KtXMLDocument empty;
    EXPECT_TRUE(empty.FirstNode("bigdataMap").IsElementNull());
    EXPECT_TRUE(empty.RootElement().IsElementNull());

    KtXMLDocument missing;
    EXPECT_NE(missing.LoadFile("/nonexistent/folder/doc.xml"), 0);
    EXPECT_TRUE(missing.RootElement().IsElementNull());
}

TEST_F(KtXmlTest, FailedLoadsAreNonZero) {
    // In order: no content, text without an element, a closing tag that meets the still open b,
    // and an element never closed.
    const std::vector<std::string> broken = {"", "not xml at all", "<a><b></a>", "<a>"};
    for (const std::string& content : broken) {
        SCOPED_TRACE(content);
        const auto path = config.Root() / "broken.xml";
        testsupport::ConfigFolder::Write(path, content);
        // A fresh document for each text, so that no result can come from an earlier load.
        KtXMLDocument doc;
        EXPECT_NE(doc.LoadFile(path.string()), 0);
    }
}

TEST_F(KtXmlTest, EmptyNameWalksEverySiblingWhateverItsName) {
    Load("<root><!-- c --><a n='1'/>text<b n='2'/><a n='3'/><c n='4'><a n='inner'/></c></root>");
    std::vector<std::string> visited;
    // The name "a" only picks the start. The empty name then steps from a1 to b2, a3 and c4,
    // passing over the comment and the text; "inner" is a child of c, not a sibling, and stays
    // out.
    for (KtXmlElement e = document.RootElement().FirstNode("a"); !e.IsElementNull();
         e = e.NextSiblingElement("")) {
        visited.push_back(ktfileutil::ElementName(e) + e.Attribute("n"));
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"a1", "b2", "a3", "c4"}));

    // A non-empty name filters.
    const KtXmlElement first = document.RootElement().FirstNode("a");
    // From a1 the filter passes over b2 and stops at a3.
    EXPECT_EQ(first.NextSiblingElement("a").Attribute("n"), "3");
    EXPECT_TRUE(first.NextSiblingElement("missing").IsElementNull());
}

TEST_F(KtXmlTest, FirstNodeFindsChildrenAndDocumentTopLevelOnly) {
    Load("<outer><bigdataMap id='nested'/><x/><x id='no'/></outer>");
    EXPECT_EQ(ktfileutil::ElementName(document.RootElement()), "outer");
    EXPECT_TRUE(document.FirstNode("bigdataMap").IsElementNull());
    EXPECT_FALSE(document.FirstNode("outer").IsElementNull());
    EXPECT_EQ(document.RootElement().FirstNode("bigdataMap").Attribute("id"), "nested");
    // The first x has no id, so "" shows that the first match is taken; "no" would mean the
    // second.
    EXPECT_EQ(document.RootElement().FirstNode("x").Attribute("id"), "");
    // Names are case-sensitive.
    EXPECT_TRUE(document.RootElement().FirstNode("BigdataMap").IsElementNull());
}

TEST_F(KtXmlTest, AttributeValuesComeBackUnchanged) {
    Load("<r a=' 42 ' b='' c='a&amp;b' d='TRUE'/>");
    const KtXmlElement r = document.RootElement();
    EXPECT_EQ(r.Attribute("a"), " 42 ");
    EXPECT_EQ(r.Attribute("b"), "");
    EXPECT_EQ(r.Attribute("c"), "a&b");
    EXPECT_EQ(r.Attribute("d"), "TRUE");
    EXPECT_EQ(r.Attribute("D"), "");
    // An absent attribute reads the same as the empty b, so the value alone cannot tell them
    // apart.
    EXPECT_EQ(r.Attribute("missing"), "");
}

}  // namespace
