// One log message: a BI event, its parameters in one of three forms, files to attach, the
// application version and the local time it was made. Fields, their order and types are part of
// the library's exported interface.
//
// Thread safety: a plain value; one record must not be changed by one thread while another reads
// it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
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

    LogInfo() = default;
    LogInfo(const LogInfo&) = default;
    LogInfo& operator=(const LogInfo&) = default;
    ~LogInfo() = default;

    // Moving leaves the source's texts, lists and map empty (the standard containers promise
    // only "valid but unspecified"); its numbers keep their values.
    LogInfo(LogInfo&& other) noexcept(kNothrowMove)
        : eventClass(other.eventClass),
          biId(std::move(other.biId)),
          sendStatus(other.sendStatus),
          reserved(other.reserved),
          reservedText(std::move(other.reservedText)),
          appVersion(std::move(other.appVersion)),
          filePaths(std::move(other.filePaths)),
          extraFilePaths(std::move(other.extraFilePaths)),
          timestamp(std::move(other.timestamp)),
          jsonParams(std::move(other.jsonParams)),
          indexedParams(std::move(other.indexedParams)),
          namedParams(std::move(other.namedParams)) {
        other.ClearContents();
    }

    LogInfo& operator=(LogInfo&& other) noexcept(kNothrowMoveAssign) {
        if (this != &other) {
            eventClass = other.eventClass;
            biId = std::move(other.biId);
            sendStatus = other.sendStatus;
            reserved = other.reserved;
            reservedText = std::move(other.reservedText);
            appVersion = std::move(other.appVersion);
            filePaths = std::move(other.filePaths);
            extraFilePaths = std::move(other.extraFilePaths);
            timestamp = std::move(other.timestamp);
            jsonParams = std::move(other.jsonParams);
            indexedParams = std::move(other.indexedParams);
            namedParams = std::move(other.namedParams);
            other.ClearContents();
        }
        return *this;
    }

  private:
    // Some runtimes allocate when moving a map; the moves are noexcept wherever the members'
    // own moves are.
    using IndexMap = std::map<int32_t, std::string>;
    static constexpr bool kNothrowMove = std::is_nothrow_move_constructible<IndexMap>::value;
    static constexpr bool kNothrowMoveAssign = std::is_nothrow_move_assignable<IndexMap>::value;

    void ClearContents() noexcept {
        biId.clear();
        reservedText.clear();
        appVersion.clear();
        filePaths.clear();
        extraFilePaths.clear();
        timestamp.clear();
        jsonParams.clear();
        indexedParams.clear();
        namedParams.clear();
    }
};
