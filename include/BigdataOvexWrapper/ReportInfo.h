// One entry of the report map file: a BI event id, its Ovex event id and the channel switches.
#pragma once

#include <cstdint>
#include <string>

struct ReportInfo {
    std::string biId;
    int32_t ovexId = 0;  // never negative
    bool ulsdkEnable = false;
    bool biEnable = false;
};
