// Event service stand-in: records are plain value objects; Report hands each to the sink.
#include <atomic>
#include <memory>
#include <thread>
#include <utility>

#include "Zerel.h"
#include "ZerelControl.h"

namespace {

// Report reads the current sink without a lock, so that reporting threads never queue behind each
// other. Each Report counts itself in its thread's counter before it reads the sink; SetReportSink
// swaps the sink, waits until no Report that may have read the old one is running, and destroys
// the old sink at once, on the caller's thread. A sink never outlives its replacement by more
// than that, so its code (often in the module that installed it) is never run after that module
// has removed it. The sink installed last is never destroyed: nothing runs at exit.
std::atomic<const zerel::ReportSink*> g_sink{nullptr};

// The counters of running Reports: threads take one each, in turn, so that reporting threads
// seldom write the same cache line (two lines, against adjacent-line prefetching). Threads that
// share a counter only share its line; the count stays exact.
constexpr unsigned kCounters = 64;
struct alignas(128) ReportingCounter {
    std::atomic<int> running{0};
};
ReportingCounter g_reporting[kCounters];
std::atomic<unsigned> g_nextCounter{0};

std::atomic<int>& MyCounter() {
    // Trivially destructible, so that it registers nothing to run at thread end.
    thread_local unsigned index = kCounters;
    if (index == kCounters) index = g_nextCounter.fetch_add(1) % kCounters;
    return g_reporting[index].running;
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
    std::atomic<int>& running = MyCounter();
    running.fetch_add(1, std::memory_order_seq_cst);
    const zerel::ReportSink* sink = g_sink.load(std::memory_order_seq_cst);
    struct Done {
        std::atomic<int>& running;
        ~Done() { running.fetch_sub(1, std::memory_order_release); }
    } done{running};
    if (sink != nullptr) (*sink)(record);
}

namespace zerel {

void SetReportSink(ReportSink sink) {
    std::unique_ptr<const ReportSink> next;
    if (sink) next = std::make_unique<const ReportSink>(std::move(sink));
    std::unique_ptr<const ReportSink> old(
        g_sink.exchange(next.release(), std::memory_order_seq_cst));
    // A Report counted from here on reads the new sink; wait for those that may hold the old one:
    // each counter, once seen at zero, holds none of them any more.
    if (!old) return;
    for (ReportingCounter& counter : g_reporting) {
        while (counter.running.load(std::memory_order_acquire) != 0) std::this_thread::yield();
    }
}

}  // namespace zerel
