// A whole LogInfo built from the input through SendMsg, and the same values through the BI
// channel's Report. The record must follow the record's fields exactly: one parameter source
// by precedence, both path lists in order, the version last; nothing in the LogInfo but
// sendStatus may change.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "GetEventParamName.h"
#include "JsonSdk.h"
#include "MessageFuzzSetup.h"
#include "NuBiDataReportWrapper.h"
#include "ZerelDataReportWrapper.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Either free text of at most 16 bytes or a fixed id: the first three are mapped, while "7000", "
// 700" and "" are near misses that must stay unmapped. The index range has to follow the array's
// length.
std::string BiId(FuzzedDataProvider& input) {
    static const char* const kIds[] = {"619001200", "700", "-5", "7000", " 700", ""};
    if (input.ConsumeBool()) return input.ConsumeRandomLengthString(16);
    return kIds[input.ConsumeIntegralInRange<size_t>(0, 5)];
}

std::vector<std::string> Texts(FuzzedDataProvider& input) {
    std::vector<std::string> texts(input.ConsumeIntegralInRange<size_t>(0, 4));
    for (std::string& text : texts) text = input.ConsumeRandomLengthString(40);
    return texts;
}

// Leaves out sendStatus, the one field SendMsg may change. A field added to LogInfo must be added
// here too, or a change to it goes unnoticed.
bool SameFields(const LogInfo& a, const LogInfo& b) {
    return a.eventClass == b.eventClass && a.biId == b.biId && a.reserved == b.reserved &&
           a.reservedText == b.reservedText && a.appVersion == b.appVersion &&
           a.filePaths == b.filePaths && a.extraFilePaths == b.extraFilePaths &&
           a.timestamp == b.timestamp && a.jsonParams == b.jsonParams &&
           a.indexedParams == b.indexedParams && a.namedParams == b.namedParams;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzzsupport::Check;
    fuzzsupport::LoadMessageConfig();
    // The order of the draws below decides what a saved input means, so moving one changes how
    // existing inputs are read. Once the bytes run out, texts come back empty, flags false and
    // numbers as the lowest of their range.
    FuzzedDataProvider input(data, size);

    LogInfo info = ZerelDataReportWrapper::Instance().GetMsg(BiId(input), "");
    // The class comes from the first character alone: "700" gives 7, while "619001200", "-5" and
    // the empty id all give 6.
    const char first = info.biId.empty() ? '\0' : info.biId[0];
    Check(info.eventClass == (first == '9' || first == '8' || first == '7' ? first - '0' : 6),
          "wrong event class");
    // An arbitrary status beforehand gives the later check for 0 something to detect.
    info.sendStatus = input.ConsumeIntegral<int32_t>();
    info.reserved = input.ConsumeIntegral<int32_t>();
    info.reservedText = input.ConsumeRandomLengthString(20);
    info.appVersion = input.ConsumeRandomLengthString(20);
    info.filePaths = Texts(input);
    info.extraFilePaths = Texts(input);
    if (input.ConsumeBool()) info.timestamp = input.ConsumeRandomLengthString(16);
    if (input.ConsumeBool()) info.jsonParams = input.ConsumeRandomLengthString(80);
    for (size_t n = input.ConsumeIntegralInRange<size_t>(0, 3); n > 0; --n) {
        info.namedParams.emplace_back(input.ConsumeRandomLengthString(12),
                                      input.ConsumeRandomLengthString(12));
    }
    // A repeated key overwrites the earlier text, so there may be fewer entries than draws. The
    // range includes negative keys.
    for (size_t n = input.ConsumeIntegralInRange<size_t>(0, 4); n > 0; --n) {
        info.indexedParams[input.ConsumeIntegralInRange<int32_t>(-2, 5)] =
            input.ConsumeRandomLengthString(12);
    }
    // SendMsg works on info itself, so the expectations below are built from this copy taken
    // before the call.
    const LogInfo sent = info;
    const int ovexId = fuzzsupport::ExpectedOvexId(info.biId);

    const bool ok = ZerelDataReportWrapper::Instance().SendMsg(info);
    Check(ok == (ovexId != -1), "SendMsg answer does not follow the report map");
    Check(info.sendStatus == 0, "sendStatus not cleared");
    Check(SameFields(info, sent), "SendMsg changed the LogInfo");
    std::vector<Zerel> records = fuzzsupport::TakeRecords();
    Check(records.size() == (ok ? 1u : 0u), "records do not follow the answer");
    if (ok) {
        Pairs expected;
        // A non-empty JSON text wins even when the splitter refuses it: the parameters are then
        // empty, with no fallback to the named or indexed ones. With jsonParams "x" and one named
        // parameter, only the version can remain.
        if (!sent.jsonParams.empty()) {
            JsonSdk splitter;
            if (!splitter.JsonToVecString(expected, sent.jsonParams)) expected.clear();
        } else if (!sent.namedParams.empty()) {
            expected = sent.namedParams;
        } else {
            for (const auto& param : sent.indexedParams) {
                expected.emplace_back(GetEventParamName(sent.biId, param.first), param.second);
            }
        }
        if (!sent.appVersion.empty()) expected.emplace_back("NuAppVersion__", sent.appVersion);
        std::vector<std::string> paths = sent.filePaths;
        paths.insert(paths.end(), sent.extraFilePaths.begin(), sent.extraFilePaths.end());
        Check(records[0].GetId() == ovexId, "wrong Ovex id");
        Check(records[0].GetParams() == expected, "wrong parameters");
        Check(records[0].GetFilePaths() == paths, "wrong file paths");
        // Only the presence of a time is checked here, because the timestamp is arbitrary text.
        Check(records[0].HasTime(), "no event time");
    }

    // The same values as a BI event.
    const int32_t biEventId = input.ConsumeBool() ? 700 : input.ConsumeIntegral<int32_t>();
    // The file path texts serve again as event arguments, which gives zero to four of them.
    const std::vector<std::string> args = sent.filePaths;
    const bool reported = NuBiDataReportWrapper::GetInstance()->Report(biEventId, args);
    // The map is keyed by text, so the number goes through its decimal form: -5 becomes "-5", maps
    // to 0 and counts as reported.
    const int biOvexId = fuzzsupport::ExpectedOvexId(std::to_string(biEventId));
    Check(reported == (biOvexId != -1), "Report answer does not follow the report map");
    records = fuzzsupport::TakeRecords();
    Check(records.size() == (reported ? 1u : 0u), "records do not follow the answer");
    if (reported) {
        Pairs expected;
        // Each argument is named by its position, so two arguments take the names for indexes 0
        // and 1. Unlike SendMsg above, no version is appended.
        for (size_t i = 0; i < args.size(); ++i) {
            expected.emplace_back(GetEventParamName(std::to_string(biEventId), static_cast<int>(i)),
                                  args[i]);
        }
        Check(records[0].GetId() == biOvexId && records[0].GetParams() == expected,
              "wrong BI record");
    }
    return 0;
}
