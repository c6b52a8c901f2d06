/*
 * Gives the message fuzz targets one fixed report map and catalogue, and the answers to expect
 * from them. LoadMessageConfig writes both files before the channels' Init reads them, then looks
 * up id 700 in each, so that a broken set-up stops at once instead of surfacing as a false
 * finding. ExpectedOvexId repeats the map by hand, so its ids must change together with the XML
 * text.
 */
#include "MessageFuzzSetup.h"

#include <cstdlib>
#include <ctime>

#include "BigdataMapUtil.h"
#include "FuzzSupport.h"
#include "NuBiDataReportWrapper.h"
#include "NuServerEventClassFactory.h"
#include "ZerelDataReportWrapper.h"

namespace fuzzsupport {

void LoadMessageConfig() {
    // The initializer of a local static runs once; later calls, one per fuzz input, skip the
    // lambda.
    static const bool done = [] {
        setenv("TZ", "UTC", 1);
        tzset();
        WriteConfigFile("bigdata_map.xml",
                        "<bigdataMap>"
                        "<report><ovex id=\"9001\"/><hostApp id=\"619001200\"/>"
                        "<ulsdkReport enable=\"true\"/><biReport enable=\"true\"/></report>"
                        "<report><ovex id=\"9700\"/><hostApp id=\"700\"/>"
                        "<ulsdkReport enable=\"true\"/><biReport enable=\"false\"/></report>"
                        "<report><ovex id=\"0\"/><hostApp id=\"-5\"/>"
                        "<ulsdkReport/><biReport/></report>"
                        "</bigdataMap>");
        WriteConfigFile("bigdata_event_id.xml",
                        "<events><Event id=\"700\" type=\"4\" isBase=\"1\" level=\"2\">"
                        "<Param name=\"first\" type=\"std::string\"/>"
                        "<Param name=\"\" type=\"std::string\"/>"
                        "<Param name=\"third\" type=\"int\"/></Event></events>");
        NuBiDataReportWrapper::GetInstance()->Init();
        ZerelDataReportWrapper::Instance().Init();
        Check(BigdataMapUtil::GetInstance().OvexIdFromBI("700") == kOvexOf700 &&
                  NuServerEventClassFactory::GetInstance().GetEventInfo("700").id == 700,
              "the fixed config did not load");
        return true;
    }();
    (void)done;
}

// Compares whole texts, so " 700" and "7000" give -1. "-5" is mapped to 0, so callers must test
// for -1, not for a positive id.
int ExpectedOvexId(const std::string& biId) {
    if (biId == "619001200") return kOvexOf619001200;
    if (biId == "700") return kOvexOf700;
    if (biId == "-5") return kOvexOfMinus5;
    return -1;
}

}  // namespace fuzzsupport
