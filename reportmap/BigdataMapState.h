// What BigdataMapUtil's lookups answer from: the three tables of one reading of the report map
// and the one index over their BI ids, put in place as one value. Internal to the product (tests
// reach it through the core target).
#pragma once

#include <map>
#include <string>

#include "BigdataMapUtil.h"
#include "KeyIndex.h"
#include "ReportInfo.h"

using ReportEntry = std::map<std::string, ReportInfo>::value_type;

struct BigdataMapUtil::State {
    std::map<std::string, int> biToOvexMap;
    std::map<int, std::string> ovexToBiMap;
    std::map<std::string, ReportInfo> reportInfoMap;
    // Over the entries of reportInfoMap, which has exactly the keys of biToOvexMap with the same
    // Ovex ids: serves every question about a BI id, and keeps each entry's Ovex id beside it.
    // Built once the tables are complete.
    keyindex::Index<ReportEntry> byBiId;
};
