#include "Words.h"

#include <algorithm>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The quoted text that starts at `i` (on the opening quote) appended to `word`; `i` moves past
// the closing quote. False with `error` set when the quote is not closed.
bool ReadSingleQuoted(const std::string& line, size_t& i, std::string& word, std::string& error) {
    const size_t close = line.find('\'', i + 1);
    if (close == std::string::npos) {
        error = "unclosed single quote";
        return false;
    }
    word.append(line, i + 1, close - i - 1);
    i = close + 1;
    return true;
}

// Inside double quotes a backslash escapes only $ ` " and \, as in a POSIX shell.
bool ReadDoubleQuoted(const std::string& line, size_t& i, std::string& word, std::string& error) {
    for (++i; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            ++i;
            return true;
        }
        const char next = i + 1 < line.size() ? line[i + 1] : '\0';
        if (c == '\\' && (next == '$' || next == '`' || next == '"' || next == '\\')) {
            word += next;
            ++i;
        } else {
            word += c;
        }
    }
    error = "unclosed double quote";
    return false;
}

}  // namespace

bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    std::string word;
    bool inWord = false;  // a quoted empty text ('' or "") is a word too
    for (size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (IsBlank(c)) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
            ++i;
            continue;
        }
        inWord = true;
        if (c == '\'') {
            if (!ReadSingleQuoted(line, i, word, error)) return false;
        } else if (c == '"') {
            if (!ReadDoubleQuoted(line, i, word, error)) return false;
        } else if (c == '\\') {
            if (i + 1 >= line.size()) {
                error = "backslash at the end of the line";
                return false;
            }
            word += line[i + 1];
            i += 2;
        } else {
            word += c;
            ++i;
        }
    }
    if (inWord) words.push_back(word);
    return true;
}

std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t from = 0; from < text.size();) {
        const size_t end = std::min(text.find('\n', from), text.size());
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}
