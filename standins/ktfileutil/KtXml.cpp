// XML reading over tinyxml2, on every system. Each file is opened once, without waiting, checked
// to be a regular file and read through that same handle (XmlFile.h).
#include <tinyxml2.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "KtXml.h"
#include "XmlFile.h"
#include "XmlInspect.h"

namespace {

// The parser's reason for refusing a text, in words, with the detail it gives (such as the
// element's name) in parentheses.
std::string ParseReason(const tinyxml2::XMLDocument& document) {
    const char* words = nullptr;
    switch (document.ErrorID()) {
        case tinyxml2::XML_ERROR_PARSING_ELEMENT:
            words = "an element cannot be read";
            break;
        case tinyxml2::XML_ERROR_PARSING_ATTRIBUTE:
            words = "an attribute cannot be read";
            break;
        case tinyxml2::XML_ERROR_PARSING_TEXT:
            words = "text cannot be read (or stands after the root element)";
            break;
        case tinyxml2::XML_ERROR_PARSING_CDATA:
            words = "a CDATA section cannot be read";
            break;
        case tinyxml2::XML_ERROR_PARSING_COMMENT:
            words = "a comment cannot be read";
            break;
        case tinyxml2::XML_ERROR_PARSING_DECLARATION:
            words = "a declaration cannot be read";
            break;
        case tinyxml2::XML_ERROR_PARSING_UNKNOWN:
            words = "markup of an unknown kind";
            break;
        case tinyxml2::XML_ERROR_EMPTY_DOCUMENT:
            words = "no element at all";
            break;
        case tinyxml2::XML_ERROR_MISMATCHED_ELEMENT:
            words = "an end tag does not match its start tag, or an element is not closed";
            break;
        case tinyxml2::XML_ERROR_PARSING:
            words = "the text cannot be read (often an element left open at the end)";
            break;
        case tinyxml2::XML_ELEMENT_DEPTH_EXCEEDED:
            words = "elements nested too deep";
            break;
        default:
            // Codes without wording of their own show the library's name for them, so `words` is
            // set on every path.
            words = document.ErrorName();
            break;
    }
    std::string reason = words;
    // The parser's own text ends in "Line number=N: DETAIL" when it has a detail.
    const std::string text = document.ErrorStr() == nullptr ? "" : document.ErrorStr();
    // The colon is searched only after the marker, so an earlier one cannot be taken for it;
    // without a marker npos carries over and no detail is added. "Line number=3: XMLElement
    // name=item" appends " (XMLElement name=item)".
    const std::string::size_type at = text.find("Line number=");
    const std::string::size_type colon = at == std::string::npos ? at : text.find(": ", at);
    if (colon != std::string::npos && colon + 2 < text.size()) {
        reason += " (" + text.substr(colon + 2) + ")";
    }
    return reason;
}

// unique_ptr calls its deleter only for a non-null pointer, so fclose never gets null, and the
// file is closed on early returns and exceptions too.
struct FileClose {
    void operator()(FILE* file) const { fclose(file); }
};

}  // namespace

// Reads the wrapped pointer out of a handle, for the ktfileutil functions below that need more of
// the element than KtXmlElement offers.
class KtXmlNative {
  public:
    static const tinyxml2::XMLElement* Of(const KtXmlElement& element) { return element.element_; }
};

// A null handle gives a null handle again, so lookups can be chained and tested once at the end
// with IsElementNull. Unlike in NextSiblingElement, an empty name matches nothing here.
KtXmlElement KtXmlElement::FirstNode(const std::string& name) const {
    if (element_ == nullptr) return KtXmlElement();
    return KtXmlElement(element_->FirstChildElement(name.c_str()));
}

KtXmlElement KtXmlElement::NextSiblingElement(const std::string& name) const {
    if (element_ == nullptr) return KtXmlElement();
    // tinyxml2 takes a null name as "any element", whereas "" would be compared with the names and
    // match none.
    return KtXmlElement(element_->NextSiblingElement(name.empty() ? nullptr : name.c_str()));
}

bool KtXmlElement::IsElementNull() const { return element_ == nullptr; }

std::string KtXmlElement::Attribute(const std::string& name) const {
    if (element_ == nullptr) return std::string();
    const char* value = element_->Attribute(name.c_str());
    // Building a string from a null pointer is undefined, hence the test. A missing attribute and
    // an empty one look alike to the caller; ktfileutil::HasAttribute tells them apart.
    return value == nullptr ? std::string() : std::string(value);
}

KtXMLDocument::KtXMLDocument() : document_(new tinyxml2::XMLDocument()) {}

// The tinyxml2 document owns its elements, so handles taken from it must not be used after this,
// nor after another LoadFile.
KtXMLDocument::~KtXMLDocument() { delete document_; }

KtXmlError KtXMLDocument::LoadFile(const std::string& path) {
    ktfileutil::FileProblem problem = ktfileutil::FileProblem::kNone;
    std::string reason;
    const std::unique_ptr<FILE, FileClose> file(ktfileutil::OpenRegularFile(path, problem, reason));
    if (file == nullptr) {
        // The parser's own load, which drops the old content, is not reached on this path; without
        // the Clear a failed open would leave the previous document's elements in place.
        document_->Clear();
        // Only a missing file has a code of its own; a folder or a refused permission, for
        // example, both come back as "could not be opened".
        return problem == ktfileutil::FileProblem::kMissing
                   ? tinyxml2::XML_ERROR_FILE_NOT_FOUND
                   : tinyxml2::XML_ERROR_FILE_COULD_NOT_BE_OPENED;
    }
    // Reads the whole file from the handle into the parser's own buffer, then parses it.
    return static_cast<KtXmlError>(document_->LoadFile(file.get()));
}

KtXmlElement KtXMLDocument::FirstNode(const std::string& name) {
    return KtXmlElement(document_->FirstChildElement(name.c_str()));
}

KtXmlElement KtXMLDocument::RootElement() { return KtXmlElement(document_->RootElement()); }

namespace ktfileutil {

// Reads the bytes itself rather than through KtXMLDocument, because the NUL checks need the raw
// text as well as the parser's verdict. The parsed document is local and is dropped at the end;
// only the report leaves.
XmlFileReport InspectXmlFile(const std::string& path) {
    XmlFileReport report;
    const std::unique_ptr<FILE, FileClose> file(
        OpenRegularFile(path, report.problem, report.reason));
    if (file == nullptr) return report;
    try {
        std::string content;
        char chunk[65536];
        size_t got = 0;
        while ((got = fread(chunk, 1, sizeof(chunk), file.get())) > 0) content.append(chunk, got);
        // fread returns 0 at the end of the file and on an error alike; without this test a partly
        // read file would be judged as if it were whole.
        if (ferror(file.get())) {
            report.problem = ReadProblem(report.reason);
            return report;
        }
        // Both findings come before the parse, so they are filled in even when the parser refuses
        // the text.
        report.nulReferenceLines = NulReferenceLines(content);
        report.nulByteLine = NulByteLine(content);
        tinyxml2::XMLDocument document;
        if (document.Parse(content.data(), content.size()) != tinyxml2::XML_SUCCESS) {
            report.problem = FileProblem::kNotWellFormed;
            report.line = document.ErrorLineNum();
            report.reason = ParseReason(document);
        }
    } catch (const std::bad_alloc&) {
        // Memory can run out while reading, scanning or parsing. The exception need not set errno,
        // so it is set by hand before ReadProblem words the reason; the problem itself is already
        // chosen, and the returned one is ignored.
        report.problem = FileProblem::kTooLarge;
        errno = ENOMEM;
        ReadProblem(report.reason);
    }
    return report;
}

static const tinyxml2::XMLElement* Native(const KtXmlElement& element) {
    return KtXmlNative::Of(element);
}

std::string ElementName(const KtXmlElement& element) {
    const tinyxml2::XMLElement* native = Native(element);
    return native == nullptr ? std::string() : std::string(native->Name());
}

// Lines count from 1, so 0 can only mean a null handle.
int ElementLine(const KtXmlElement& element) {
    const tinyxml2::XMLElement* native = Native(element);
    return native == nullptr ? 0 : native->GetLineNum();
}

bool HasAttribute(const KtXmlElement& element, const std::string& name) {
    const tinyxml2::XMLElement* native = Native(element);
    // Asks for the attribute itself, not its value, so name="" counts as present.
    return native != nullptr && native->FindAttribute(name.c_str()) != nullptr;
}

std::vector<std::string> AttributeNames(const KtXmlElement& element) {
    std::vector<std::string> names;
    const tinyxml2::XMLElement* native = Native(element);
    if (native == nullptr) return names;
    // Names come in document order and without repeats, since the parser refuses an element that
    // names an attribute twice.
    for (const tinyxml2::XMLAttribute* at = native->FirstAttribute(); at != nullptr;
         at = at->Next()) {
        names.emplace_back(at->Name());
    }
    return names;
}

}  // namespace ktfileutil
