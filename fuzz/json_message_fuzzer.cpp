// The JSON text of a log message through SendMsg: the record must carry exactly the members the
// JSON splitter gives for that text, in order, then the application version.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "JsonSdk.h"
#include "MessageFuzzSetup.h"
#include "ZerelDataReportWrapper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzzsupport::Check;
    fuzzsupport::LoadMessageConfig();
    const std::string json(reinterpret_cast<const char*>(data), size);

    ZerelDataReportWrapper& channel = ZerelDataReportWrapper::Instance();
    LogInfo info = channel.GetMsg("619001200", json);
    Check(info.jsonParams == json, "GetMsg changed the JSON text");
    info.namedParams = {{"named", "never sent with a JSON text"}};
    info.indexedParams = {{0, "never sent with a JSON text"}};
    info.appVersion = "3.2.1";
    Check(channel.SendMsg(info), "SendMsg refused a mapped id");

    std::vector<std::pair<std::string, std::string>> expected;
    if (!json.empty()) {
        JsonSdk splitter;
        if (!splitter.JsonToVecString(expected, json)) expected.clear();
    } else {
        expected = info.namedParams;
    }
    expected.emplace_back("NuAppVersion__", "3.2.1");

    const std::vector<Zerel> records = fuzzsupport::TakeRecords();
    Check(records.size() == 1, "not exactly one record");
    Check(records[0].GetId() == fuzzsupport::kOvexOf619001200, "wrong Ovex id");
    Check(records[0].GetParams() == expected, "parameters differ from the JSON members");
    return 0;
}
