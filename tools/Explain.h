// The explain command: the router's answers for one event with the reasons behind them, and the
// record the BI channel would build for it, told for a person. Sends nothing. The reasons are
// also what the router commands print beside their answers in text mode.
#pragma once

#include <string>
#include <vector>

#include "Output.h"

// Loads both tables as BigdataReportRouter::Init does, then explains event `id` with the
// argument values `args`. Returns what NeedReportOvex answers for the event.
bool ExplainEvent(Output& output, int id, const std::vector<std::string>& args);

// Why NeedReportOvex answers as it does for `biId` with the tables as they are now.
std::string NeedReportOvexReason(const std::string& biId);
// Why CanReportBI (`bi`) or CanReportUlsdk answers as it does for `biId`.
std::string CanReportReason(const std::string& biId, bool bi);
