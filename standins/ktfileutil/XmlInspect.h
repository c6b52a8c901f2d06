// Extra read access to loaded XML elements, for our tools (the config checker names elements and
// lines in its findings); the product never uses it. Each function is safe on a null handle.
#pragma once

#include <string>
#include <vector>

#include "KtFileUtilExport.h"
#include "KtXml.h"

namespace ktfileutil {

// The element's name; the empty text for a null handle.
KTFILEUTIL_API std::string ElementName(const KtXmlElement& element);
// The 1-based line of the file on which the element starts; 0 for a null handle.
KTFILEUTIL_API int ElementLine(const KtXmlElement& element);
// True when the element carries the attribute (an empty value counts as present).
KTFILEUTIL_API bool HasAttribute(const KtXmlElement& element, const std::string& name);
// The names of the element's attributes, in document order.
KTFILEUTIL_API std::vector<std::string> AttributeNames(const KtXmlElement& element);

// Why a file could not be read as XML. A document's top-level elements after its root element
// are reachable through the root's NextSiblingElement(""); the readers ignore them.
enum class FileProblem {
    kNone,
    kMissing,         // nothing at the path, or a folder on the way is missing
    kNotRegularFile,  // a folder, a FIFO, a device, ...
    kSymlinkLoop,
    kNoPermission,   // the file, or a folder on the way, may not be read or searched
    kTooLarge,       // more than memory holds
    kReadError,      // any other failure of the system to open or read it
    kNotWellFormed,  // read, but no XML that the reader accepts
};

struct XmlFileReport {
    FileProblem problem = FileProblem::kNone;
    // kNotWellFormed: the parser's reason and the line it stopped on (0 when the reader tells
    // none); kNotRegularFile: what the path names instead ("a folder", "a FIFO", ...); otherwise
    // the system's error text, if any, and 0.
    std::string reason;
    int line = 0;
    // Lines holding a character reference to NUL ("&#0;", "&#x0;"), which ends the value it is
    // in: the reader sees only what comes before it. Each line once, in order.
    std::vector<int> nulReferenceLines;
    // The line of the file's first NUL byte, at which the reader ends the document; 0 for none.
    int nulByteLine = 0;
};

// Opens the file once, as KtXMLDocument::LoadFile does (never waiting for a FIFO's writer),
// checks it is a regular file, reads it and parses it; tells what stands in the way.
KTFILEUTIL_API XmlFileReport InspectXmlFile(const std::string& path);

// A short English text for `problem`, such as "not a regular file".
KTFILEUTIL_API const char* Describe(FileProblem problem);

// The 1-based lines of `content` that hold a character reference to NUL, each once; references
// inside comments, CDATA sections and processing instructions are plain text and do not count,
// and nothing after the first NUL byte does (the reader never sees it).
KTFILEUTIL_API std::vector<int> NulReferenceLines(const std::string& content);

// The 1-based line of the first NUL byte of `content`; 0 when it holds none.
KTFILEUTIL_API int NulByteLine(const std::string& content);

}  // namespace ktfileutil
