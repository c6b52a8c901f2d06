// A minimal host: loads the tables from the config folder beside the library and reports one BI
// event. Built with the stand-ins' development files (BIGDATA_EXAMPLE_SINK), it also shows the
// record that reaches the event service, through the event service stand-in's sink.
#include <iostream>
#include <string>
#include <vector>

#include <BigdataOvexWrapper/BigdataMapUtil.h>
#include <BigdataOvexWrapper/BigdataReportRouter.h>
#include <BigdataOvexWrapper/NuBiDataReportWrapper.h>
#ifdef BIGDATA_EXAMPLE_SINK
#include <BigdataOvexWrapper/platform/ZerelControl.h>
#endif

int main() {
    int reported = 0;
#ifdef BIGDATA_EXAMPLE_SINK
    zerel::SetReportSink([&reported](const Zerel& record) {
        ++reported;
        std::cout << "event " << record.GetId() << " reached the event service\n";
        for (const auto& param : record.GetParams()) {
            std::cout << "    " << param.first << " = " << param.second << "\n";
        }
    });
#endif

    NuBiDataReportWrapper* channel = NuBiDataReportWrapper::GetInstance();
    channel->Init();
    const int eventId = 619001200;
    const std::string eventText = std::to_string(eventId);
    std::cout << "event " << eventId << " maps to Ovex id "
              << BigdataMapUtil::GetInstance().OvexIdFromBI(eventText)
              << "; may use BI: " << (BigdataReportRouter::CanReportBI(eventText) ? "yes" : "no")
              << "\n";
    const bool sent = channel->Report(eventId, {"1.0", "0"});
#ifdef BIGDATA_EXAMPLE_SINK
    zerel::SetReportSink(nullptr);
#else
    reported = sent ? 1 : 0;
#endif

    if (!sent || reported != 1) {
        std::cerr << "the event was not reported (is config/bigdata_map.xml beside the library?)\n";
        return 1;
    }
    std::cout << "event " << eventId << " sent\n";
    return 0;
}
