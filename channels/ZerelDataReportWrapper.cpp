/*
 * Turns a LogInfo into a Zerel record and hands it to Ovex::Report. GetMsg fills in the id, the
 * JSON parameters and the local time as 14 digits; SendMsg maps the id, copies the parameters,
 * file paths, version and time into a record and reports it. StringToDatetime turns the 14 digits
 * back into a time. Init, GetMsg and SendMsg return early once the library has ended.
 */
#include "ZerelDataReportWrapper.h"

#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "BigdataMapUtil.h"
#include "GetEventParamName.h"
#include "JsonSdk.h"
#include "LogLine.h"
#include "Zerel.h"
#include "port/Lifetime.h"
#include "port/Time64.h"

namespace {

const std::string kAppVersionKey = "NuAppVersion__";

// Whole-text match of "(\d{4})(\d{2})(\d{2})(\d{2})(\d{2})(\d{2})": exactly 14 decimal digits.
bool IsFourteenDigits(const std::string& text) {
    if (text.size() != 14) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Does no checking of its own: the caller must have passed the text through IsFourteenDigits
// first.
int Digits(const std::string& text, size_t first, size_t count) {
    int value = 0;
    for (size_t i = first; i < first + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

}  // namespace

ZerelDataReportWrapper& ZerelDataReportWrapper::Instance() {
    static ZerelDataReportWrapper instance;
    return instance;
}

ZerelDataReportWrapper::ZerelDataReportWrapper() = default;
ZerelDataReportWrapper::~ZerelDataReportWrapper() { port::EndLibrary(); }

void ZerelDataReportWrapper::Init() {
    if (port::LibraryEnded()) return;
    BigdataMapUtil::GetInstance().LoadBigdataMap();
}

LogInfo ZerelDataReportWrapper::GetMsg(const std::string& biId, const std::string& jsonParams) {
    if (port::LibraryEnded()) return LogInfo();
    LogInfo info;
    // Ids that start with 7, 8 or 9 take that digit as their class; others, the empty id included,
    // keep LogInfo's default.
    if (!biId.empty() && (biId[0] == '9' || biId[0] == '8' || biId[0] == '7')) {
        info.eventClass = biId[0] - '0';
    }
    info.biId = biId;
    const int64_t now = port::Time64();
    std::tm local{};
    if (now != -1 && port::LocalTime64(now, local)) {
        char buffer[100] = {};
        if (std::strftime(buffer, sizeof(buffer), "%Y%m%d%H%M%S", &local) != 0) {
            info.timestamp = buffer;
        }
    }
    info.jsonParams = jsonParams;
    return info;
}

bool ZerelDataReportWrapper::SendMsg(LogInfo& info) {
    if (port::LibraryEnded()) return false;
    info.sendStatus = 0;
    // One lookup answers both whether the id is mapped (IsBIIdMaped is exactly "not -1") and to
    // what.
    const int id = BigdataMapUtil::GetInstance().OvexIdFromBI(info.biId);
    // An unmapped id is dropped before a record is built, with sendStatus already reset to 0.
    if (id == Zerel::INVALID_NUM) return false;

    Zerel record(id);
    // The first non-empty source wins and the rest are ignored: JSON, then named, then indexed
    // parameters. JSON that does not parse adds no parameters, but the record is still reported.
    if (!info.jsonParams.empty()) {
        std::vector<std::pair<std::string, std::string>> members;
        JsonSdk json;
        if (json.JsonToVecString(members, info.jsonParams)) {
            for (const auto& member : members) record.PutString(member.first, member.second);
        }
    } else if (!info.namedParams.empty()) {
        for (const auto& param : info.namedParams) record.PutString(param.first, param.second);
    } else {
        EventParamNames names(info.biId);
        for (const auto& param : info.indexedParams) {
            record.PutString(names.Name(param.first), param.second);
        }
    }
    for (const std::string& path : info.filePaths) record.AddFilePath(path);
    for (const std::string& path : info.extraFilePaths) record.AddFilePath(path);
    if (!info.appVersion.empty()) record.PutString(kAppVersionKey, info.appVersion);
    record.SetTime(StringToDatetime(info.timestamp));
    Ovex::Report(record);

    logline::Write(LOG_LEVEL_INFO, L"ZerelDataReportWrapper::SendMsg", "[ovex]", info.biId, " => ",
                   id, " has reported to ovex");
    return true;
}

int64_t ZerelDataReportWrapper::StringToDatetime(const std::string& timeText) {
    // Any other text, such as an empty timestamp, yields the current time.
    if (!IsFourteenDigits(timeText)) return port::Time64();
    std::tm local{};
    // std::tm counts years from 1900 and months from 0: "20240315083000" gives tm_year 124 and
    // tm_mon 2.
    local.tm_year = Digits(timeText, 0, 4) - 1900;
    local.tm_mon = Digits(timeText, 4, 2) - 1;
    local.tm_mday = Digits(timeText, 6, 2);
    local.tm_hour = Digits(timeText, 8, 2);
    local.tm_min = Digits(timeText, 10, 2);
    local.tm_sec = Digits(timeText, 12, 2);
    local.tm_isdst = 0;  // read as standard time, never "let the conversion decide"
    return port::MkTime64(local);
}
