// The parts of the XML inspection that do not depend on the reader behind the handles.
#include "XmlInspect.h"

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
    return "unknown problem";
}

std::vector<int> NulReferenceLines(const std::string& content) {
    std::vector<int> lines;
    int line = 1;
    for (size_t i = 0; i < content.size(); ++i) {
        if (content[i] == '\n') ++line;
        if (content[i] != '&' || content.compare(i + 1, 1, "#") != 0) continue;
        size_t digits = i + 2;
        const bool hex = digits < content.size() && content[digits] == 'x';
        if (hex) ++digits;
        size_t end = digits;
        while (end < content.size() && content[end] == '0') ++end;
        if (end > digits && end < content.size() && content[end] == ';') lines.push_back(line);
    }
    return lines;
}

}  // namespace ktfileutil
