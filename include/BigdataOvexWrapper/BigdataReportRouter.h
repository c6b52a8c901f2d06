// Answers, per BI event id, whether an event must go to Ovex and whether it may use the BI or
// Ulsdk channel, from the product adaptation (plugin "BigData", region), the event catalogue and
// the report map. Holds no state and no lock of its own; safe to call from any thread.
//
// Stop and join every thread that calls the library before unloading it or leaving main: the
// report map and the catalogue are destroyed then.
#pragma once

#include <string>

#include "BigdataOvexWrapperExport.h"
#include "UploadChannel.h"

class BIGDATA_OVEX_API BigdataReportRouter {
  public:
    // Only static operations and no data: nothing to assign. (Left implicit, an exported class's
    // assignments would be exported beside the interface.)
    BigdataReportRouter& operator=(const BigdataReportRouter&) = delete;

    // Loads the report map, then the catalogue (each only until it has loaded once).
    static void Init();

    static bool NeedReportOvex(const std::string& eventId);
    static bool CanReportBI(const std::string& eventId);
    static bool CanReportUlsdk(const std::string& eventId);

  private:
    static UploadChannel JudgeChinaUploadChannel(const std::string& eventId);
    static UploadChannel JudgeOverseaUploadChannel(const std::string& eventId);
};
