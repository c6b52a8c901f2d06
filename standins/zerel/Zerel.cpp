// Event service stand-in: records are plain value objects; Report hands each to the sink.
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "Zerel.h"
#include "ZerelControl.h"

namespace {

// Report reads the current sink without a lock, so that reporting threads never queue behind each
// other. Each Report counts itself, before it reads the sink, in its thread's counter of one of
// two banks: the bank of the current epoch. SetReportSink swaps the sink and then waits only for
// the Reports that may have read the old one, which all counted themselves before the swap:
// - first until the other bank, which only Reports that began before the previous swap's flip
//   still use, has drained;
// - then it flips the epoch, so that Reports from now on count in that drained bank, and waits
//   until the bank it left has drained.
// Each of the two waits only sees Reports that were already running when it began, so threads
// that go on reporting never hold a swap up: it lasts about as long as the longest sink call
// running when it started (two, at worst). The old sink is then destroyed at once, on the caller's
// thread. A sink never outlives its replacement by more than that, so its code (often in the
// module that installed it) is never run after that module has removed it. The sink installed
// last is never destroyed: nothing runs at exit.
std::atomic<const zerel::ReportSink*> g_sink{nullptr};
std::atomic<unsigned> g_epoch{0};

// The counters of running Reports, per bank: threads take one index each, in turn, so that
// reporting threads seldom write the same cache line (two lines, against adjacent-line
// prefetching). Threads that share a counter only share its line; the count stays exact.
constexpr unsigned kCounters = 64;
struct alignas(128) ReportingCounter {
    std::atomic<int> running{0};
};
ReportingCounter g_reporting[2][kCounters];
std::atomic<unsigned> g_nextCounter{0};

// One swap at a time: the epoch changes only under it.
std::mutex g_swapping;

// Sink calls running on this thread (a sink may report again). Trivially destructible, as is the
// counter index below, so that neither registers anything to run at thread end.
thread_local int t_inSink = 0;

std::atomic<int>& MyCounter(unsigned bank) {
    thread_local unsigned index = kCounters;
    if (index == kCounters) index = g_nextCounter.fetch_add(1) % kCounters;
    return g_reporting[bank][index].running;
}

void WaitUntilDrained(unsigned bank) {
    for (ReportingCounter& counter : g_reporting[bank]) {
        for (int round = 0; counter.running.load(std::memory_order_seq_cst) != 0; ++round) {
            if (round < 256) {
                std::this_thread::yield();
            } else {
                // A slow sink should not cost the swapping thread a core of spinning.
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            }
        }
    }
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
    std::atomic<int>& running = MyCounter(g_epoch.load(std::memory_order_seq_cst) & 1);
    running.fetch_add(1, std::memory_order_seq_cst);
    const zerel::ReportSink* sink = g_sink.load(std::memory_order_seq_cst);
    struct Done {
        std::atomic<int>& running;
        explicit Done(std::atomic<int>& counter) : running(counter) { ++t_inSink; }
        ~Done() {
            --t_inSink;
            running.fetch_sub(1, std::memory_order_release);
        }
    } done{running};
    if (sink != nullptr) (*sink)(record);
}

namespace zerel {

bool SetReportSink(ReportSink sink) {
    // From inside a sink the swap would wait for the very call it runs in.
    if (t_inSink > 0) return false;
    std::unique_ptr<const ReportSink> next;
    if (sink) next = std::make_unique<const ReportSink>(std::move(sink));
    // Declared before the guard, so that the old sink is destroyed outside it.
    std::unique_ptr<const ReportSink> old;
    const std::lock_guard<std::mutex> oneAtATime(g_swapping);
    old.reset(g_sink.exchange(next.release(), std::memory_order_seq_cst));
    if (!old) return true;
    // A Report that read the old sink counted itself before this exchange, in either bank; one
    // that counts itself from here on reads the new sink (or a later one).
    const unsigned epoch = g_epoch.load(std::memory_order_relaxed);
    WaitUntilDrained((epoch + 1) & 1);
    g_epoch.store(epoch + 1, std::memory_order_seq_cst);
    WaitUntilDrained(epoch & 1);
    return true;
}

}  // namespace zerel
