// Event service stand-in: records are plain value objects; Report hands each to the sink.
#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "Zerel.h"
#include "ZerelControl.h"

namespace {

// Report reads the current sink without a lock so that reporting threads never queue behind each
// other; replaced sinks stay alive until exit because a reporting thread may still hold one.
std::atomic<const zerel::ReportSink*> g_sink{nullptr};

std::mutex& RetiredMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<std::unique_ptr<zerel::ReportSink>>& Retired() {
    static std::vector<std::unique_ptr<zerel::ReportSink>> retired;
    return retired;
}

}  // namespace

Zerel::Zerel(int32_t id) : id_(id) {}
Zerel::~Zerel() = default;
Zerel::Zerel(const Zerel& other) = default;
Zerel& Zerel::operator=(const Zerel& other) = default;

Zerel& Zerel::PutString(const std::string& key, const std::string& value) {
    params_.emplace_back(key, value);
    return *this;
}

Zerel& Zerel::AddFilePath(const std::string& path) {
    filePaths_.push_back(path);
    return *this;
}

Zerel& Zerel::SetTime(int64_t seconds) {
    hasTime_ = true;
    time_ = seconds;
    return *this;
}

int32_t Zerel::GetId() const { return id_; }
const std::vector<std::pair<std::string, std::string>>& Zerel::GetParams() const { return params_; }
const std::vector<std::string>& Zerel::GetFilePaths() const { return filePaths_; }
bool Zerel::HasTime() const { return hasTime_; }
int64_t Zerel::GetTime() const { return time_; }

void Ovex::Report(Zerel& record) {
    const zerel::ReportSink* sink = g_sink.load(std::memory_order_acquire);
    if (sink != nullptr) (*sink)(record);
}

namespace zerel {

void SetReportSink(ReportSink sink) {
    std::unique_ptr<ReportSink> next;
    if (sink) next = std::make_unique<ReportSink>(std::move(sink));
    std::lock_guard<std::mutex> guard(RetiredMutex());
    g_sink.store(next.get(), std::memory_order_release);
    if (next) Retired().push_back(std::move(next));
}

}  // namespace zerel
