// The report map and catalogue the message fuzz targets send against: BI ids "619001200" (built-in
// parameter names), "700" (named by the catalogue) and "-5" are mapped; nothing else is.
#pragma once

#include <string>

namespace fuzzsupport {

constexpr int kOvexOf619001200 = 9001;
constexpr int kOvexOf700 = 9700;
constexpr int kOvexOfMinus5 = 0;

// Writes both files, loads them through the channels' Init and fixes the time zone to UTC.
// Runs once per process.
void LoadMessageConfig();

// The Ovex id the map gives `biId`, or -1.
int ExpectedOvexId(const std::string& biId);

}  // namespace fuzzsupport
