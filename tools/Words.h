// Splitting one command line of `run` mode into words, as a POSIX shell would without any
// expansion: blanks separate words; single quotes keep everything up to the next single quote;
// double quotes keep everything but let a backslash escape $ ` " and backslash; outside quotes a
// backslash keeps the next character.
#pragma once

#include <string>
#include <vector>

// True with the words in `words`; false with the reason in `error` (an unclosed quote, a
// trailing backslash).
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error);

// The words joined by single blanks.
std::string Joined(const std::vector<std::string>& words);
// The lines of `text`, without their line ends.
std::vector<std::string> Lines(const std::string& text);
