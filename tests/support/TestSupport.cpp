/*
 * Implements the shared test helpers: captures that hook a sink into the log and the event
 * service, a temporary config folder, and builders for report map XML. Captures and folder
 * register themselves on construction and undo it on destruction, so a test's set-up lasts as long
 * as its fixture.
 */
#include "TestSupport.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <ostream>
#include <random>

#include "FileUtilControl.h"
#include "LogletControl.h"
#include "ZerelControl.h"

namespace testsupport {

void PrintTo(const LogRecord& record, std::ostream* out) {
    *out << "{" << record.level << ", \"" << loglet::ToUtf8(record.text) << "\"}";
}

LogCapture::LogCapture() {
    loglet::SetLineSink([this](int level, const std::wstring& text) {
        std::lock_guard<std::mutex> guard(mutex_);
        lines_.push_back({level, text});
    });
}

// Runs before the members are destroyed, so the sink, which captures this, is gone before mutex_
// and lines_ are.
LogCapture::~LogCapture() { loglet::SetLineSink(nullptr); }

// Returns a copy made under the lock, so a caller can walk it while new lines arrive.
std::vector<LogRecord> LogCapture::Lines() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return lines_;
}

void LogCapture::Clear() {
    std::lock_guard<std::mutex> guard(mutex_);
    lines_.clear();
}

ReportCapture::ReportCapture() {
    zerel::SetReportSink([this](const Zerel& record) {
        std::lock_guard<std::mutex> guard(mutex_);
        records_.push_back(record);
    });
}

ReportCapture::~ReportCapture() { zerel::SetReportSink(nullptr); }

std::vector<Zerel> ReportCapture::Records() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return records_;
}

void ReportCapture::Clear() {
    std::lock_guard<std::mutex> guard(mutex_);
    records_.clear();
}

ConfigFolder::ConfigFolder() {
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // The counter separates folders made within one process; the clock and the random number
    // separate processes running side by side.
    root_ = std::filesystem::temp_directory_path() /
            ("bigdata-test-" + std::to_string(stamp) + "-" +
             std::to_string(std::random_device{}()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(root_ / "config");
    ktfileutil::SetConfigRoot(root_.string());
}

ConfigFolder::~ConfigFolder() {
    ktfileutil::SetConfigRoot(std::string());
    std::error_code ignored;
    // The error_code overload reports a failed removal instead of throwing out of the destructor.
    std::filesystem::remove_all(root_, ignored);
}

void ConfigFolder::Write(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    // A failed assertion returns from Write only; the calling test is marked failed but runs on.
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

std::string MapEntry(const std::string& biId, const std::string& ovexId, const std::string& ulsdk,
                     const std::string& bi) {
    // Values are inserted without XML escaping, so they must not contain quotes, ampersands or
    // angle brackets.
    return "<report><ovex id=\"" + ovexId + "\"/><hostApp id=\"" + biId +
           "\"/><ulsdkReport enable=\"" + ulsdk + "\"/><biReport enable=\"" + bi +
           "\"/></report>\n";
}

std::string MapFile(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<bigdataMap>\n" + entries +
           "</bigdataMap>\n";
}

}  // namespace testsupport
