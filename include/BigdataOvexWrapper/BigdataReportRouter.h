// Answers, per BI event id, whether an event must go to Ovex and whether it may use the BI or
// Ulsdk channel, from the product adaptation (plugin "BigData", region), the event catalogue and
// the report map. Holds no state and no lock of its own; safe to call from any thread.
//
// After the library's instances are destroyed (unload, or exit after main): Init does nothing,
// NeedReportOvex is false, and both switches are on, as for an id the map does not know. The
// host's part at exit, after fork and in signal handlers: BigdataMapUtil.h.
#pragma once

#include <string>

#include "BigdataOvexWrapperAbi.h"
#include "BigdataOvexWrapperExport.h"
#include "UploadChannel.h"

class BIGDATA_OVEX_API BigdataReportRouter {
  public:
    // Only static operations and no data: nothing to assign. (Left implicit, an exported class's
    // assignments would be exported beside the interface.)
    BigdataReportRouter& operator=(const BigdataReportRouter&) = delete;

    // Loads the report map, then the catalogue (each only until it has loaded once).
    static void Init();

    // Whether the event is to be reported to Ovex: true only when the product carries the
    // "BigData" plugin, the event's catalogue type has the bit of the product's region (4 for
    // China, where the product's "KTLoginGuide" property is "china"; 2 for overseas otherwise),
    // and the report map maps the id. False for an event the catalogue lacks (type 0), and for
    // every id before the tables have loaded.
    static bool NeedReportOvex(const std::string& eventId);

    // The report map entry's BI switch (its "biReport" enable="true"), whatever the plugin,
    // region or catalogue. True for an id the report map does not know, and so for every id
    // before the map has loaded: an unmapped event may use the BI channel.
    static bool CanReportBI(const std::string& eventId);

    // The report map entry's Ulsdk switch (its "ulsdkReport" enable="true"), likewise: true for
    // an unmapped id and before the map has loaded.
    static bool CanReportUlsdk(const std::string& eventId);

  private:
    static UploadChannel JudgeChinaUploadChannel(const std::string& eventId);
    static UploadChannel JudgeOverseaUploadChannel(const std::string& eventId);
};
