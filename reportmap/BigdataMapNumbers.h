// The report map's lookups by the number whose canonical decimal text is a BI id: what the BI
// channel asks with the integer it is given, without making the text. Internal to the product.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "BigdataMapUtil.h"
#include "ReportInfo.h"

class BigdataMapNumbers {
  public:
    // map.OvexIdFromBI(std::to_string(biNumber)): the same answer, from the same remembered
    // lookup and index.
    static int OvexIdFromBI(BigdataMapUtil& map, int32_t biNumber);

    // The whole entries of the state in place, for tests; the caller must keep reloads away.
    static const std::map<std::string, ReportInfo>& Entries(BigdataMapUtil& map)
        BIGDATA_NO_THREAD_SAFETY_ANALYSIS;
};
