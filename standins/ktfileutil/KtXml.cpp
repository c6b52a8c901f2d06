// XML reading over tinyxml2.
//
// Each file is opened once, without waiting (a FIFO renamed over a config file must not hold a
// reader for ever), checked to be a regular file through the opened handle, and read from that
// same handle: nothing can be swapped in between the check and the reading.
#include <fcntl.h>
#include <sys/stat.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "KtXml.h"
#include "XmlInspect.h"

namespace {

using ktfileutil::FileProblem;

FileProblem ProblemOfErrno(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return FileProblem::kMissing;
        case ELOOP:
            return FileProblem::kSymlinkLoop;
        case EACCES:
        case EPERM:
            return FileProblem::kNoPermission;
        case EISDIR:
        case ENXIO:
        case ENODEV:
            return FileProblem::kNotRegularFile;
        case ENOMEM:
        case EFBIG:
        case EOVERFLOW:
            return FileProblem::kTooLarge;
        default:
            return FileProblem::kReadError;
    }
}

// The file at `path`, opened for reading as a stream once it is known to be a regular file;
// null and `problem` set otherwise. The stream owns the descriptor.
FILE* OpenRegularFile(const std::string& path, FileProblem& problem, std::string& reason) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = ProblemOfErrno(errno);
        reason = std::strerror(errno);
        return nullptr;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        problem = FileProblem::kNotRegularFile;
        close(fd);
        return nullptr;
    }
    FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        problem = ProblemOfErrno(errno);
        reason = std::strerror(errno);
        close(fd);
    }
    return file;
}

struct FileClose {
    void operator()(FILE* file) const { fclose(file); }
};

}  // namespace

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
    FileProblem problem = FileProblem::kNone;
    std::string reason;
    const std::unique_ptr<FILE, FileClose> file(OpenRegularFile(path, problem, reason));
    if (file == nullptr) {
        document_->Clear();
        return problem == FileProblem::kMissing ? tinyxml2::XML_ERROR_FILE_NOT_FOUND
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

XmlFileReport InspectXmlFile(const std::string& path) {
    XmlFileReport report;
    const std::unique_ptr<FILE, FileClose> file(OpenRegularFile(path, report.problem, report.reason));
    if (file == nullptr) return report;
    try {
        std::string content;
        char chunk[65536];
        size_t got = 0;
        while ((got = fread(chunk, 1, sizeof(chunk), file.get())) > 0) content.append(chunk, got);
        if (ferror(file.get())) {
            report.problem = FileProblem::kReadError;
            return report;
        }
        report.nulReferenceLines = NulReferenceLines(content);
        tinyxml2::XMLDocument document;
        if (document.Parse(content.data(), content.size()) != tinyxml2::XML_SUCCESS) {
            report.problem = FileProblem::kNotWellFormed;
            report.line = document.ErrorLineNum();
            report.reason = document.ErrorStr();
        }
    } catch (const std::bad_alloc&) {
        report.problem = FileProblem::kTooLarge;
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

int ElementLine(const KtXmlElement& element) {
    const tinyxml2::XMLElement* native = Native(element);
    return native == nullptr ? 0 : native->GetLineNum();
}

bool HasAttribute(const KtXmlElement& element, const std::string& name) {
    const tinyxml2::XMLElement* native = Native(element);
    return native != nullptr && native->FindAttribute(name.c_str()) != nullptr;
}

}  // namespace ktfileutil
