// The explain command: the router's answers for one event with the reasons behind them, and the
// record the BI channel would build for it, told for a person. Sends nothing.
#pragma once

#include <string>
#include <vector>

#include "Output.h"

// Loads both tables as BigdataReportRouter::Init does, then explains event `id` with the
// argument values `args`. Returns what NeedReportOvex answers for the event.
bool ExplainEvent(Output& output, int id, const std::vector<std::string>& args);
