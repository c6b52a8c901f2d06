// A minimal host: loads the tables from the config folder beside the library and reports one BI
// event. The event service stand-in hands the record to a sink, so the host can show it.
#include <iostream>
#include <string>
#include <vector>

#include <BigdataOvexWrapper/BigdataMapUtil.h>
#include <BigdataOvexWrapper/BigdataReportRouter.h>
#include <BigdataOvexWrapper/NuBiDataReportWrapper.h>

// The event service stand-in's control surface (component Standins of the package).
#include "ZerelControl.h"

int main() {
    int reported = 0;
    zerel::SetReportSink([&reported](const Zerel& record) {
        ++reported;
        std::cout << "event " << record.GetId() << " reached the event service\n";
        for (const auto& param : record.GetParams()) {
            std::cout << "    " << param.first << " = " << param.second << "\n";
        }
    });

    NuBiDataReportWrapper* channel = NuBiDataReportWrapper::GetInstance();
    channel->Init();
    const int eventId = 619001200;
    const std::string eventText = std::to_string(eventId);
    std::cout << "event " << eventId << " maps to Ovex id "
              << BigdataMapUtil::GetInstance().OvexIdFromBI(eventText)
              << "; may use BI: " << (BigdataReportRouter::CanReportBI(eventText) ? "yes" : "no")
              << "\n";
    const bool sent = channel->Report(eventId, {"1.0", "0"});
    zerel::SetReportSink(nullptr);

    if (!sent || reported != 1) {
        std::cerr << "the event was not reported (is config/bigdata_map.xml beside the library?)\n";
        return 1;
    }
    return 0;
}
