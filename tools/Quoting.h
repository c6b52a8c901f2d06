// Words written back for the two readers of the host tool's hints: a POSIX shell, and a line of
// `run` mode (itself single-quoted for the shell). A word with no special character stands as it
// is in both.
//
// Thread safety: pure functions.
#pragma once

#include <string>

// `word` as a POSIX shell reads it back: in single quotes when it holds a special character.
std::string ShellQuoted(const std::string& word);
// `word` as a line of run mode reads it back: in double quotes when it holds a special character.
std::string RunQuoted(const std::string& word);
