// XML reading on Windows, where no tinyxml2 is at hand: a reader of our own fills a small
// document model. It follows the rules of the tinyxml2 backend wherever a caller can tell the
// difference, so that both systems accept, refuse and return the same:
//
// - the bytes are read as UTF-8 whatever the declaration says, up to the first NUL byte; a UTF-8
//   byte order mark is skipped, UTF-16 is not read;
// - an empty or blank file fails; a file holding no element (a declaration, comments) loads with
//   a null root; several top-level elements are allowed; a closing tag at the top level ends the
//   document;
// - declarations ("<?...?>") only before anything else; comments, CDATA sections and "<!...>"
//   are skipped; text outside every element must be followed by a "<";
// - names start with a letter, ":", "_" or any byte from 0x80, then also digits, "." and "-";
//   attribute values are quoted, need no blank between them, may not repeat a name, and come
//   back with line ends normalised to "\n", the five predefined entities and character references
//   decoded (the digits read back from the ";", as tinyxml2 reads them), and any other "&" kept
//   as it stands;
// - the content of an element nested 99 deep fails to load (an empty element there passes).
//
// Where tinyxml2 (9.0.0, as Debian has it) reads an attribute value wrongly, this reader does not
// follow it: an "&" that starts no entity stays an "&" also after an entity, a reference or a line
// end pair has shortened the value (tinyxml2 leaves a stale byte of the text in its place), and a
// reference whose value lies beyond 32 bits gives nothing, like every value beyond the characters
// (tinyxml2 drops the digits that its 32-bit multiplier no longer reaches).
#include <windows.h>

#include <deque>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "KtXml.h"
#include "Utf16.h"
#include "XmlInspect.h"

namespace ktfileutil {

class XmlNode {
  public:
    std::string name;
    int line = 0;
    std::vector<std::pair<std::string, std::string>> attributes;
    XmlNode* firstChild = nullptr;
    XmlNode* lastChild = nullptr;
    XmlNode* nextSibling = nullptr;

    const std::string* FindAttribute(const std::string& key) const {
        for (const auto& attribute : attributes) {
            if (attribute.first == key) return &attribute.second;
        }
        return nullptr;
    }
};

class XmlTree {
  public:
    std::deque<XmlNode> nodes;  // stable addresses for the handles
    XmlNode* firstTop = nullptr;
    XmlNode* lastTop = nullptr;

    void Clear() {
        nodes.clear();
        firstTop = lastTop = nullptr;
    }
};

}  // namespace ktfileutil

namespace {

using ktfileutil::XmlNode;
using ktfileutil::XmlTree;

enum LoadError : KtXmlError {
    kCannotRead = 1,
    kEmptyDocument = 2,
    kMalformed = 3,
    kTooDeep = 4,
};

// An element at this depth (the top level being 1) may not have content.
constexpr size_t kMaxContentDepth = 99;

struct HandleClose {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};

using ktfileutil::FileProblem;

FileProblem ProblemOfLastError(const std::wstring& widePath) {
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return FileProblem::kMissing;
        case ERROR_CANT_RESOLVE_FILENAME:
            return FileProblem::kSymlinkLoop;
        case ERROR_ACCESS_DENIED: {
            // A folder refuses a plain open with this error too.
            const DWORD attributes = GetFileAttributesW(widePath.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
                return FileProblem::kNotRegularFile;
            }
            return FileProblem::kNoPermission;
        }
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return FileProblem::kTooLarge;
        default:
            return FileProblem::kReadError;
    }
}

// Opens the file once, checks through the handle that it is a file on disk (no pipe, no
// device) and reads it whole from that handle.
FileProblem ReadWholeFile(const std::string& path, std::string& content) {
    const std::wstring widePath = ktfileutil::Widen(path);
    if (widePath.empty()) return FileProblem::kMissing;
    const HANDLE raw = CreateFileW(widePath.c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (raw == INVALID_HANDLE_VALUE) return ProblemOfLastError(widePath);
    const std::unique_ptr<void, HandleClose> file(raw);
    if (GetFileType(raw) != FILE_TYPE_DISK) return FileProblem::kNotRegularFile;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(raw, &size) || size.QuadPart < 0) return FileProblem::kReadError;
    if (size.QuadPart > 0x7fffffff) return FileProblem::kTooLarge;
    content.assign(static_cast<size_t>(size.QuadPart), '\0');
    size_t done = 0;
    while (done < content.size()) {
        DWORD chunk = 0;
        if (!ReadFile(raw, &content[done], static_cast<DWORD>(content.size() - done), &chunk,
                      nullptr)) {
            return FileProblem::kReadError;
        }
        if (chunk == 0) break;
        done += chunk;
    }
    content.resize(done);
    return FileProblem::kNone;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsNameStart(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x80 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == ':' || u == '_';
}

bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }

void AppendUtf8(std::string& out, unsigned long code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x200000) {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    // Larger values give nothing.
}

// Decodes "&#123;" or "&#x7B;" at raw[at]; false when it is no well-formed reference. The
// reference runs to the next ";" of the value, and its digits are read back from that ";" to the
// nearest "#" (or, after "&#x", the nearest "x"), as tinyxml2 reads them: "&##65;" and "&#xx41;"
// are "A", "&#1#2;" is U+0002. A value too large for any character gives nothing, however many
// digits it has.
bool DecodeCharacterReference(const std::string& raw, size_t at, std::string& out, size_t& next) {
    if (at + 2 >= raw.size()) {
        next = at + 1;  // a bare "&#" at the end loses its "&", as with tinyxml2
        return true;
    }
    const bool hex = raw[at + 2] == 'x';
    const size_t from = at + (hex ? 3 : 2);
    if (from >= raw.size()) return false;
    const size_t semicolon = raw.find(';', from);
    if (semicolon == std::string::npos) return false;
    // Stops at raw[at + 2] ("x") or raw[at + 1] ("#") at the latest.
    const size_t digits = raw.find_last_of(hex ? 'x' : '#', semicolon) + 1;
    unsigned long code = 0;
    for (size_t i = digits; i < semicolon; ++i) {
        const char c = raw[i];
        unsigned int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned int>(c - '0');
        } else if (hex && c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned int>(c - 'a' + 10);
        } else if (hex && c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned int>(c - 'A' + 10);
        } else {
            return false;
        }
        code = code * (hex ? 16 : 10) + digit;
        if (code >= 0x200000) code = 0x200000;  // stays out of range, gives nothing
    }
    AppendUtf8(out, code);
    next = semicolon + 1;
    return true;
}

// An attribute value as written in the file, made into the value that callers see. A NUL that a
// reference yields ends the value.
std::string DecodeAttributeValue(const std::string& raw) {
    static const std::pair<const char*, char> kEntities[] = {
        {"quot;", '"'}, {"amp;", '&'}, {"apos;", '\''}, {"lt;", '<'}, {"gt;", '>'}};
    std::string out;
    out.reserve(raw.size());
    size_t i = 0;
    while (i < raw.size()) {
        const char c = raw[i];
        if (c == '\r' || c == '\n') {
            const char pair = c == '\r' ? '\n' : '\r';
            i += (i + 1 < raw.size() && raw[i + 1] == pair) ? 2 : 1;
            out += '\n';
        } else if (c == '&' && i + 1 < raw.size() && raw[i + 1] == '#') {
            size_t next = i;
            if (DecodeCharacterReference(raw, i, out, next)) {
                i = next;
            } else {
                out += c;
                ++i;
            }
        } else if (c == '&') {
            bool found = false;
            for (const auto& entity : kEntities) {
                const size_t length = std::char_traits<char>::length(entity.first);
                if (raw.compare(i + 1, length, entity.first) == 0) {
                    out += entity.second;
                    i += length + 1;
                    found = true;
                    break;
                }
            }
            if (!found) {
                out += c;
                ++i;
            }
        } else {
            out += c;
            ++i;
        }
    }
    const size_t nul = out.find('\0');
    if (nul != std::string::npos) out.resize(nul);
    return out;
}

class Parser {
  public:
    Parser(const std::string& text, XmlTree& tree) : text_(text), tree_(tree) {}

    KtXmlError Run() {
        SkipBlanks();
        if (text_.compare(pos_, 3, "\xEF\xBB\xBF") == 0) pos_ += 3;
        if (AtEnd()) return kEmptyDocument;
        for (;;) {
            const size_t start = pos_;
            const int startLine = line_;
            SkipBlanks();
            if (AtEnd()) break;
            KtXmlError error = 0;
            if (Next("<?")) {
                error = Declaration();
            } else if (Next("<!--")) {
                error = SkipPast("-->");
                NoteTopLevelNode();
            } else if (Next("<![CDATA[")) {
                error = SkipPast("]]>");
                NoteTopLevelNode();
            } else if (Next("<!")) {
                error = SkipPast(">");
                NoteTopLevelNode();
            } else if (Next("<")) {
                bool documentEnds = false;
                error = Element(documentEnds);
                if (error == 0 && documentEnds) return 0;
            } else {
                // Text, blanks before it included, up to the next tag.
                pos_ = start;
                line_ = startLine;
                error = SkipUntil('<');
                NoteTopLevelNode();
            }
            if (error != 0) return error;
        }
        return open_.empty() ? 0 : kMalformed;
    }

  private:
    bool AtEnd() const { return pos_ >= text_.size(); }

    bool Next(const char* prefix) {
        const size_t length = std::char_traits<char>::length(prefix);
        if (text_.compare(pos_, length, prefix) != 0) return false;
        pos_ += length;
        return true;
    }

    void Advance(size_t to) {
        for (; pos_ < to; ++pos_) {
            if (text_[pos_] == '\n') ++line_;
        }
    }

    void SkipBlanks() {
        size_t end = pos_;
        while (end < text_.size() && IsBlank(text_[end])) ++end;
        Advance(end);
    }

    KtXmlError SkipPast(const char* terminator) {
        const size_t found = text_.find(terminator, pos_);
        if (found == std::string::npos) return kMalformed;
        Advance(found + std::char_traits<char>::length(terminator));
        return 0;
    }

    KtXmlError SkipUntil(char terminator) {
        const size_t found = text_.find(terminator, pos_);
        if (found == std::string::npos) return kMalformed;
        Advance(found);
        return 0;
    }

    void NoteTopLevelNode() {
        if (open_.empty()) onlyDeclarations_ = false;
    }

    KtXmlError Declaration() {
        if (SkipPast("?>") != 0) return kMalformed;
        // Only at the top level and before anything but other declarations.
        return open_.empty() && onlyDeclarations_ ? 0 : kMalformed;
    }

    std::string Name() {
        if (AtEnd() || !IsNameStart(text_[pos_])) return std::string();
        const size_t start = pos_;
        while (pos_ < text_.size() && IsNameChar(text_[pos_])) ++pos_;
        return text_.substr(start, pos_ - start);
    }

    // Reads the attributes and the end of the tag; `selfClosed` for "/>".
    KtXmlError Attributes(std::vector<std::pair<std::string, std::string>>& attributes,
                          bool& selfClosed) {
        for (;;) {
            SkipBlanks();
            if (AtEnd()) return kMalformed;
            if (IsNameStart(text_[pos_])) {
                std::string name = Name();
                if (AtEnd()) return kMalformed;
                SkipBlanks();
                if (!Next("=")) return kMalformed;
                SkipBlanks();
                if (AtEnd() || (text_[pos_] != '"' && text_[pos_] != '\'')) return kMalformed;
                const char quote = text_[pos_++];
                const size_t close = text_.find(quote, pos_);
                if (close == std::string::npos) return kMalformed;
                const std::string raw = text_.substr(pos_, close - pos_);
                Advance(close + 1);
                for (const auto& existing : attributes) {
                    if (existing.first == name) return kMalformed;
                }
                attributes.emplace_back(std::move(name), DecodeAttributeValue(raw));
            } else if (Next(">")) {
                selfClosed = false;
                return 0;
            } else if (Next("/>")) {
                selfClosed = true;
                return 0;
            } else {
                return kMalformed;
            }
        }
    }

    KtXmlError Element(bool& documentEnds) {
        const int line = line_;
        SkipBlanks();
        const bool closing = Next("/");
        std::string name = Name();
        if (name.empty()) return kMalformed;
        std::vector<std::pair<std::string, std::string>> attributes;
        bool selfClosed = false;
        if (Attributes(attributes, selfClosed) != 0) return kMalformed;

        if (closing && !selfClosed) {
            if (open_.empty()) {
                documentEnds = true;
                return 0;
            }
            if (open_.back()->name != name) return kMalformed;
            open_.pop_back();
            return 0;
        }
        if (!selfClosed && open_.size() + 1 >= kMaxContentDepth) return kTooDeep;

        NoteTopLevelNode();
        XmlNode* parent = open_.empty() ? nullptr : open_.back();
        tree_.nodes.emplace_back();
        XmlNode& node = tree_.nodes.back();
        node.name = std::move(name);
        node.line = line;
        node.attributes = std::move(attributes);
        XmlNode*& first = parent == nullptr ? tree_.firstTop : parent->firstChild;
        XmlNode*& last = parent == nullptr ? tree_.lastTop : parent->lastChild;
        if (last == nullptr) {
            first = &node;
        } else {
            last->nextSibling = &node;
        }
        last = &node;
        if (!selfClosed) open_.push_back(&node);
        return 0;
    }

    const std::string& text_;
    XmlTree& tree_;
    size_t pos_ = 0;
    int line_ = 1;
    bool onlyDeclarations_ = true;
    std::vector<XmlNode*> open_;
};

}  // namespace

class KtXmlNative {
  public:
    static const XmlNode* Of(const KtXmlElement& element) { return element.element_; }
};

KtXmlElement KtXmlElement::FirstNode(const std::string& name) const {
    if (element_ == nullptr) return KtXmlElement();
    for (XmlNode* child = element_->firstChild; child != nullptr; child = child->nextSibling) {
        if (child->name == name) return KtXmlElement(child);
    }
    return KtXmlElement();
}

KtXmlElement KtXmlElement::NextSiblingElement(const std::string& name) const {
    if (element_ == nullptr) return KtXmlElement();
    for (XmlNode* next = element_->nextSibling; next != nullptr; next = next->nextSibling) {
        if (name.empty() || next->name == name) return KtXmlElement(next);
    }
    return KtXmlElement();
}

bool KtXmlElement::IsElementNull() const { return element_ == nullptr; }

std::string KtXmlElement::Attribute(const std::string& name) const {
    if (element_ == nullptr) return std::string();
    const std::string* value = element_->FindAttribute(name);
    return value == nullptr ? std::string() : *value;
}

KtXMLDocument::KtXMLDocument() : document_(new XmlTree()) {}

KtXMLDocument::~KtXMLDocument() { delete document_; }

KtXmlError KtXMLDocument::LoadFile(const std::string& path) {
    document_->Clear();
    std::string content;
    if (ReadWholeFile(path, content) != FileProblem::kNone) return kCannotRead;
    if (content.empty()) return kEmptyDocument;
    // The document ends at the first NUL byte.
    const size_t nul = content.find('\0');
    if (nul != std::string::npos) content.resize(nul);
    const KtXmlError error = Parser(content, *document_).Run();
    if (error != 0) document_->Clear();
    return error;
}

KtXmlElement KtXMLDocument::FirstNode(const std::string& name) {
    for (XmlNode* top = document_->firstTop; top != nullptr; top = top->nextSibling) {
        if (top->name == name) return KtXmlElement(top);
    }
    return KtXmlElement();
}

KtXmlElement KtXMLDocument::RootElement() { return KtXmlElement(document_->firstTop); }

namespace ktfileutil {

XmlFileReport InspectXmlFile(const std::string& path) {
    XmlFileReport report;
    try {
        std::string content;
        report.problem = ReadWholeFile(path, content);
        if (report.problem != FileProblem::kNone) return report;
        report.nulReferenceLines = NulReferenceLines(content);
        report.nulByteLine = NulByteLine(content);
        KtXMLDocument document;
        if (document.LoadFile(path) != 0) {
            // This reader tells no reason or line of its own.
            report.problem = FileProblem::kNotWellFormed;
        }
    } catch (const std::bad_alloc&) {
        report.problem = FileProblem::kTooLarge;
    }
    return report;
}

std::string ElementName(const KtXmlElement& element) {
    const XmlNode* native = KtXmlNative::Of(element);
    return native == nullptr ? std::string() : native->name;
}

int ElementLine(const KtXmlElement& element) {
    const XmlNode* native = KtXmlNative::Of(element);
    return native == nullptr ? 0 : native->line;
}

bool HasAttribute(const KtXmlElement& element, const std::string& name) {
    const XmlNode* native = KtXmlNative::Of(element);
    return native != nullptr && native->FindAttribute(name) != nullptr;
}

std::vector<std::string> AttributeNames(const KtXmlElement& element) {
    std::vector<std::string> names;
    const XmlNode* native = KtXmlNative::Of(element);
    if (native == nullptr) return names;
    for (const auto& attribute : native->attributes) names.push_back(attribute.first);
    return names;
}

}  // namespace ktfileutil
