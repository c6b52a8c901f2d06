// POSIX side of the reader/writer lock seam.
//
// Readers announce themselves in one of several counters, each on its own cache line, picked per
// thread, so that threads reading at the same time do not write to one shared line (which is what
// makes a single-counter reader/writer lock stop scaling past a few threads). A writer raises the
// writer flag, which turns new readers away, then waits until every counter has drained. Readers
// turned away wait until the flag drops, so a stream of readers cannot starve a writer. The lock
// is not recursive in either mode.
//
// The reader's increment followed by its flag check, and the writer's flag store followed by its
// counter checks, are sequentially consistent: at least one side sees the other, so a reader and a
// writer never both go in.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <new>
#include <thread>

#include "port/SrwLock.h"

namespace port {
namespace {

constexpr size_t kSlots = 32;
// Two lines: adjacent-line prefetching makes neighbours on 64-byte lines interfere too.
constexpr size_t kLine = 128;

struct alignas(kLine) ReaderSlot {
    std::atomic<long> readers{0};
};

struct State {
    ReaderSlot slots[kSlots];
    alignas(kLine) std::atomic<bool> writer{false};
    // Readers that the writer flag turned away and that have not got in yet.
    std::atomic<long> waitingReaders{0};
    // Only for sleeping while the writer flag is up.
    std::mutex sleepMutex;
    std::condition_variable flagDropped;
};

static_assert(sizeof(State*) <= 64, "SrwLock storage too small for the state pointer");

State* Native(unsigned char* storage) { return *std::launder(reinterpret_cast<State**>(storage)); }

// Threads take slots in turn, so up to kSlots threads each have a counter of their own.
std::atomic<size_t> g_nextSlot{0};

size_t MySlot() {
    thread_local const size_t slot = g_nextSlot.fetch_add(1, std::memory_order_relaxed) % kSlots;
    return slot;
}

void WaitForFlagDown(State& state) {
    for (int spin = 0; spin < 64; ++spin) {
        if (!state.writer.load(std::memory_order_acquire)) return;
        std::this_thread::yield();
    }
    std::unique_lock<std::mutex> guard(state.sleepMutex);
    state.flagDropped.wait(guard, [&] { return !state.writer.load(std::memory_order_acquire); });
}

}  // namespace

SrwLock::SrwLock() { new (storage_) State*(new State); }

SrwLock::~SrwLock() { delete Native(storage_); }

void SrwLock::LockShared() {
    State& state = *Native(storage_);
    std::atomic<long>& readers = state.slots[MySlot()].readers;
    bool waiting = false;
    for (;;) {
        readers.fetch_add(1, std::memory_order_seq_cst);
        if (!state.writer.load(std::memory_order_seq_cst)) break;
        readers.fetch_sub(1, std::memory_order_release);
        if (!waiting) {
            state.waitingReaders.fetch_add(1, std::memory_order_seq_cst);
            waiting = true;
        }
        WaitForFlagDown(state);
    }
    if (waiting) state.waitingReaders.fetch_sub(1, std::memory_order_seq_cst);
}

void SrwLock::UnlockShared() {
    Native(storage_)->slots[MySlot()].readers.fetch_sub(1, std::memory_order_release);
}

void SrwLock::LockExclusive() {
    State& state = *Native(storage_);
    for (;;) {
        if (state.writer.load(std::memory_order_seq_cst)) {
            WaitForFlagDown(state);
            continue;
        }
        if (state.waitingReaders.load(std::memory_order_seq_cst) != 0) {
            // Readers turned away by the previous writer go first.
            std::this_thread::yield();
            continue;
        }
        bool expected = false;
        if (state.writer.compare_exchange_weak(expected, true, std::memory_order_seq_cst)) break;
    }
    for (ReaderSlot& slot : state.slots) {
        for (int spin = 0; slot.readers.load(std::memory_order_seq_cst) != 0; ++spin) {
            if (spin > 64) std::this_thread::yield();
        }
    }
}

void SrwLock::UnlockExclusive() {
    State& state = *Native(storage_);
    {
        // Taking the mutex orders the store before any sleeper's next check of the flag.
        std::lock_guard<std::mutex> guard(state.sleepMutex);
        state.writer.store(false, std::memory_order_seq_cst);
    }
    state.flagDropped.notify_all();
}

}  // namespace port
