// XML reading over tinyxml2.
#include <tinyxml2.h>

#include "KtXml.h"
#include "XmlInspect.h"

class KtXmlNative {
  public:
    static const tinyxml2::XMLElement* Of(const KtXmlElement& element) { return element.element_; }
};

KtXmlElement KtXmlElement::FirstNode(const std::string& name) const {
    if (element_ == nullptr) return KtXmlElement();
    return KtXmlElement(element_->FirstChildElement(name.c_str()));
}

KtXmlElement KtXmlElement::NextSiblingElement(const std::string& name) const {
    if (element_ == nullptr) return KtXmlElement();
    return KtXmlElement(element_->NextSiblingElement(name.empty() ? nullptr : name.c_str()));
}

bool KtXmlElement::IsElementNull() const { return element_ == nullptr; }

std::string KtXmlElement::Attribute(const std::string& name) const {
    if (element_ == nullptr) return std::string();
    const char* value = element_->Attribute(name.c_str());
    return value == nullptr ? std::string() : std::string(value);
}

KtXMLDocument::KtXMLDocument() : document_(new tinyxml2::XMLDocument()) {}

KtXMLDocument::~KtXMLDocument() { delete document_; }

KtXmlError KtXMLDocument::LoadFile(const std::string& path) {
    return static_cast<KtXmlError>(document_->LoadFile(path.c_str()));
}

KtXmlElement KtXMLDocument::FirstNode(const std::string& name) {
    return KtXmlElement(document_->FirstChildElement(name.c_str()));
}

KtXmlElement KtXMLDocument::RootElement() { return KtXmlElement(document_->RootElement()); }

namespace ktfileutil {

static const tinyxml2::XMLElement* Native(const KtXmlElement& element) {
    return KtXmlNative::Of(element);
}

std::string ElementName(const KtXmlElement& element) {
    const tinyxml2::XMLElement* native = Native(element);
    return native == nullptr ? std::string() : std::string(native->Name());
}

int ElementLine(const KtXmlElement& element) {
    const tinyxml2::XMLElement* native = Native(element);
    return native == nullptr ? 0 : native->GetLineNum();
}

bool HasAttribute(const KtXmlElement& element, const std::string& name) {
    const tinyxml2::XMLElement* native = Native(element);
    return native != nullptr && native->FindAttribute(name.c_str()) != nullptr;
}

}  // namespace ktfileutil
