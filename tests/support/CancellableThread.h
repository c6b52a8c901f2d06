// A thread that another thread may cancel (pthread_cancel), for the tests that cancel waiters of
// the library's locks. POSIX only. std::thread gives no handle that may be cancelled portably.
#pragma once

#include <pthread.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>
#include <utility>

namespace testsupport {

class CancellableThread {
  public:
    explicit CancellableThread(std::function<void()> body) : body_(std::move(body)) {
        if (pthread_create(&thread_, nullptr, &Run, this) != 0) std::abort();
    }
    ~CancellableThread() {
        if (!joined_) Join();
    }
    CancellableThread(const CancellableThread&) = delete;
    CancellableThread& operator=(const CancellableThread&) = delete;

    void Cancel() { pthread_cancel(thread_); }
    // Waits for the thread; true when it ended by being cancelled.
    bool Join() {
        void* result = nullptr;
        pthread_join(thread_, &result);
        joined_ = true;
        return result == PTHREAD_CANCELED;
    }

  private:
    static void* Run(void* self) {
        static_cast<CancellableThread*>(self)->body_();
        return nullptr;
    }

    std::function<void()> body_;
    pthread_t thread_{};
    bool joined_ = false;
};

// Runs `work` on a thread of its own and gives it `limit` to finish. A hang cannot be undone
// from outside (the thread holds or waits for a lock that is gone once the test returns), so past
// the limit this names `what` and ends the process with a failure.
inline void FinishesWithin(std::chrono::seconds limit, const char* what,
                           const std::function<void()>& work) {
    std::packaged_task<void()> task(work);
    std::future<void> done = task.get_future();
    std::thread runner(std::move(task));
    if (done.wait_for(limit) != std::future_status::ready) {
        std::fprintf(stderr, "hang: %s did not finish within %lld s\n", what,
                     static_cast<long long>(limit.count()));
        std::fflush(stderr);
        std::_Exit(3);
    }
    runner.join();
    done.get();
}

}  // namespace testsupport
