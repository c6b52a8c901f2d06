// XML reading over tinyxml2.
#include <tinyxml2.h>

#include "KtXml.h"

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
