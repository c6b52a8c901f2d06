// A timestamp text through SendMsg (time zone UTC): 14 digits give the calendar time of those
// fields, carried over like mktime does; any other text gives the time of sending.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "MessageFuzzSetup.h"
#include "ZerelDataReportWrapper.h"

namespace {

// Compares characters directly, so the result depends on no locale and bytes above 127 are simply
// refused.
bool FourteenDigits(const std::string& text) {
    if (text.size() != 14) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Call only after FourteenDigits has accepted the text, since stoi throws on a piece without
// digits. It reads base 10, so "08" gives 8.
int Number(const std::string& text, size_t first, size_t count) {
    return std::stoi(text.substr(first, count));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzzsupport::Check;
    fuzzsupport::LoadMessageConfig();
    const std::string timestamp(reinterpret_cast<const char*>(data), size);

    LogInfo info;
    info.biId = "700";
    info.timestamp = timestamp;
    // The clock may move to the next second during the call, so the time of sending is checked
    // against a range, not one value.
    const time_t before = time(nullptr);
    Check(ZerelDataReportWrapper::Instance().SendMsg(info), "SendMsg refused a mapped id");
    const time_t after = time(nullptr);
    Check(info.timestamp == timestamp, "SendMsg changed the timestamp");

    const std::vector<Zerel> records = fuzzsupport::TakeRecords();
    Check(records.size() == 1 && records[0].HasTime(), "no record with a time");
    const int64_t seconds = records[0].GetTime();
    if (FourteenDigits(timestamp)) {
        std::tm fields{};
        // Fields out of range are kept and left to timegm to carry over. "20240230120000" gives
        // year 124, month 1 and day 30, which becomes 1 March 2024, 12:00:00; month "00" gives -1,
        // December of the year before.
        fields.tm_year = Number(timestamp, 0, 4) - 1900;
        fields.tm_mon = Number(timestamp, 4, 2) - 1;
        fields.tm_mday = Number(timestamp, 6, 2);
        fields.tm_hour = Number(timestamp, 8, 2);
        fields.tm_min = Number(timestamp, 10, 2);
        fields.tm_sec = Number(timestamp, 12, 2);
        // timegm reads the fields as UTC, which matches local time only because LoadMessageConfig
        // set the zone to UTC.
        Check(seconds == static_cast<int64_t>(timegm(&fields)), "wrong event time");
    } else {
        Check(seconds >= before && seconds <= after, "text not read as the time of sending");
    }
    return 0;
}
