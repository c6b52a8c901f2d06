// The parts of the XML inspection that do not depend on the reader behind the handles.
#include "XmlInspect.h"

#include <algorithm>
#include <cstddef>

namespace ktfileutil {

const char* Describe(FileProblem problem) {
    switch (problem) {
        case FileProblem::kNone:
            return "readable XML";
        case FileProblem::kMissing:
            return "missing";
        case FileProblem::kNotRegularFile:
            return "not a regular file";
        case FileProblem::kSymlinkLoop:
            return "a loop of symbolic links";
        case FileProblem::kNoPermission:
            return "no permission to read it";
        case FileProblem::kTooLarge:
            return "too large for memory";
        case FileProblem::kReadError:
            return "cannot be read";
        case FileProblem::kNotWellFormed:
            return "not well-formed XML";
    }
    // Reached only by a value outside the enumerators; with no default label above, a compiler can
    // still warn when a new enumerator lacks its text.
    return "unknown problem";
}

namespace {

// Where the markup that starts at `at` ends, when it is one whose text holds no references (a
// comment, a CDATA section, a processing instruction); `at` itself otherwise.
size_t SkipPlainMarkup(const std::string& content, size_t at) {
    static const struct {
        const char* open;
        const char* close;
    } kPlain[] = {{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}};
    for (const auto& markup : kPlain) {
        const std::string open = markup.open;
        // compare() clamps the length at the end of the text, so an opener cut short there simply
        // does not match.
        if (content.compare(at, open.size(), open) != 0) continue;
        // The search starts behind the opener, so the dashes of "<!--" cannot serve as its own
        // end. Markup that is never closed swallows the rest of the text.
        const size_t close = content.find(markup.close, at + open.size());
        return close == std::string::npos ? content.size()
                                          : close + std::string(markup.close).size();
    }
    return at;
}

}  // namespace

std::vector<int> NulReferenceLines(const std::string& content) {
    std::vector<int> lines;
    // Without a NUL byte, find() gives npos, the largest size_t, and the minimum is the full size.
    const size_t size = std::min(content.find('\0'), content.size());
    int line = 1;
    size_t i = 0;
    while (i < size) {
        // The closing mark may lie behind the first NUL byte, so the skip is capped at the scanned
        // part.
        const size_t skipped = std::min(SkipPlainMarkup(content, i), size);
        if (skipped != i) {
            // Line breaks inside skipped markup still count, or every later line number would be
            // too small.
            line += static_cast<int>(
                std::count(content.begin() + static_cast<std::ptrdiff_t>(i),
                           content.begin() + static_cast<std::ptrdiff_t>(skipped), '\n'));
            i = skipped;
            continue;
        }
        if (content[i] == '\n') ++line;
        if (content.compare(i, 2, "&#") == 0) {
            size_t digits = i + 2;
            if (digits < size && content[digits] == 'x') ++digits;
            size_t end = digits;
            while (end < size && content[end] == '0') ++end;
            // At least one zero and nothing but zeros may stand before the semicolon: "&#00;" and
            // "&#x0;" match, while "&#;" has no digit and "&#10;" stops at the 1. Since `line`
            // never decreases, comparing with the last entry is enough to list each line once.
            if (end > digits && end < size && content[end] == ';' &&
                (lines.empty() || lines.back() != line)) {
                lines.push_back(line);
            }
        }
        ++i;
    }
    return lines;
}

int NulByteLine(const std::string& content) {
    const size_t nul = content.find('\0');
    if (nul == std::string::npos) return 0;
    return 1 + static_cast<int>(std::count(
                   content.begin(), content.begin() + static_cast<std::ptrdiff_t>(nul), '\n'));
}

}  // namespace ktfileutil
