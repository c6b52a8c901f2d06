#include "Quoting.h"

namespace {

bool IsPlainWord(const std::string& word) {
    return !word.empty() && word.find_first_not_of(
                                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                                "_-+=/.,:@%") == std::string::npos;
}

}  // namespace

std::string ShellQuoted(const std::string& word) {
    if (IsPlainWord(word)) return word;
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string RunQuoted(const std::string& word) {
    if (IsPlainWord(word)) return word;
    std::string quoted = "\"";
    for (const char c : word) {
        if (c == '\\' || c == '"' || c == '$' || c == '`') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}
