// XML reading of the file utility library (KtFileUtil).
//
// KtXMLDocument owns one parsed document; KtXmlElement is a non-owning handle to one of its
// elements, valid only while the document lives. Every operation on a null handle is safe and
// gives a null handle or the empty text.
#pragma once

#include <string>

#include "KtFileUtilExport.h"

// The parser behind the handles, on every system.
namespace tinyxml2 {
class XMLElement;
class XMLDocument;
}  // namespace tinyxml2

// Result of KtXMLDocument::LoadFile: 0 is success, any other value a failure.
typedef int KtXmlError;

class KTFILEUTIL_API KtXmlElement {
  public:
    KtXmlElement() = default;
    KtXmlElement(tinyxml2::XMLElement* element) : element_(element) {}

    // The first child element named `name`, or a null handle.
    KtXmlElement FirstNode(const std::string& name) const;
    // The next sibling element named `name`; the empty name matches any element.
    KtXmlElement NextSiblingElement(const std::string& name) const;
    bool IsElementNull() const;
    // The attribute's value unchanged; the empty text when the element has no such attribute.
    std::string Attribute(const std::string& name) const;

  private:
    friend class KtXmlNative;  // the stand-in's own access to the parser's element
    tinyxml2::XMLElement* element_ = nullptr;
};

class KTFILEUTIL_API KtXMLDocument {
  public:
    KtXMLDocument();
    ~KtXMLDocument();
    KtXMLDocument(const KtXMLDocument&) = delete;
    KtXMLDocument& operator=(const KtXMLDocument&) = delete;

    // Reads and parses the file at `path` (narrow UTF-8 text). 0 on success.
    KtXmlError LoadFile(const std::string& path);
    // The document's top-level element named `name`, or a null handle.
    KtXmlElement FirstNode(const std::string& name);
    // The document's root element, or a null handle.
    KtXmlElement RootElement();

  private:
    tinyxml2::XMLDocument* document_;
};
