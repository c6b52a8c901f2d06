// The event catalogue's record of one event.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct EventInfo {
    int32_t id = 0;    // the BI event id as a number; 0 in the record of an unknown event
    int32_t type = 0;  // the event's class: 1 puts it in ovexInfoMap; bits 4 and 2 are regions
    int32_t isBase = 0;
    std::string level;
    // (parameter name, type label) in document order.
    std::vector<std::pair<std::string, std::string>> params;
};

// Catalogue table: canonical decimal BI id text to record, ordered byte by byte.
using EventInfoMap = std::map<std::string, EventInfo>;
