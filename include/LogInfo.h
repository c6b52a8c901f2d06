// One log message: a BI event, its parameters in one of three forms, files to attach, the
// application version and the local time it was made. Fields, their order and types are part of
// the library's exported interface.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct LogInfo {
    int32_t eventClass = 6;  // 9, 8 or 7 when biId begins with that digit, else 6
    std::string biId;
    int32_t sendStatus = 0;
    int32_t reserved = 0;
    std::string reservedText;
    std::string appVersion;  // sent as "NuAppVersion__" when not empty
    std::vector<std::string> filePaths;
    std::vector<std::string> extraFilePaths;  // attached after filePaths
    std::string timestamp;                    // local time as "%Y%m%d%H%M%S", or empty
    // Parameter sources, in precedence order; SendMsg uses exactly one of them.
    std::string jsonParams;
    std::map<int32_t, std::string> indexedParams;
    std::vector<std::pair<std::string, std::string>> namedParams;
};
