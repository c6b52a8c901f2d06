// The log-message channel: turns one LogInfo into one Ovex event.
//
// Thread safety: no state of its own; any thread may call any operation at any time. Each lookup
// of the report map or the catalogue takes that table's lock for the lookup only.
//
// Once the library's instances are destroyed (unload, or exit after main), Init does nothing,
// GetMsg gives an empty record and SendMsg false with nothing sent. What else the host must see
// to (its threads at exit, fork, signal handlers) is in BigdataMapUtil.h.
#pragma once

#include <cstdint>
#include <string>

#include "BigdataOvexWrapperAbi.h"
#include "BigdataOvexWrapperExport.h"
#include "LogInfo.h"

class BIGDATA_OVEX_API ZerelDataReportWrapper {
  public:
    static ZerelDataReportWrapper& Instance();

    // Loads the report map (only until it has loaded once).
    void Init();

    // A new record for `biId`, stamped with the current local time, carrying `jsonParams` as is.
    LogInfo GetMsg(const std::string& biId, const std::string& jsonParams);

    // Sends `info` as one event; false, with nothing sent, when its BI id is not mapped.
    // Changes nothing in `info` but clearing sendStatus.
    bool SendMsg(LogInfo& info);

  private:
    ZerelDataReportWrapper();
    ~ZerelDataReportWrapper();
    ZerelDataReportWrapper(const ZerelDataReportWrapper&) = delete;
    ZerelDataReportWrapper& operator=(const ZerelDataReportWrapper&) = delete;

    // Seconds of a 14-digit local-time text read as standard time; the current time when the
    // text is not exactly 14 digits; -1 when the instant cannot be represented.
    int64_t StringToDatetime(const std::string& timeText);
};
