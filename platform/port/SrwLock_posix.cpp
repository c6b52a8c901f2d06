// POSIX side of the reader/writer lock seam: a fair reader/writer lock.
//
// Readers announce themselves in a counter of their own, each on its own cache line, so that
// threads reading at the same time do not write to one shared line (which is what makes a
// single-counter reader/writer lock stop scaling past a few threads). Every live thread holds one
// counter index, the same for every lock, handed back when the thread ends; only threads beyond
// kMaxThreads live at once (and a thread using a lock after its own end was announced) share the
// counter at index 0. Sharing a counter is only slower, never wrong: counts add up.
//
// Fairness:
// - Writers draw a ticket and are served strictly in ticket order.
// - The writer being served raises the writer flag, which turns new readers away, then waits
//   until every counter has drained; so a stream of readers cannot keep it out.
// - Readers turned away wait until the flag drops, and the next writer raises it only after all
//   of them have got in; so a stream of writers cannot keep readers out either.
//
// The reader's increment followed by its flag check, and the writer's flag store followed by its
// counter checks, are sequentially consistent: at least one side sees the other, so a reader and a
// writer never both go in.
//
// Cancellation: every wait below (condition variables, the writer's sleeps) is a cancellation
// point of POSIX's, and a waiter unwound from one would leave its count raised or its ticket
// unserved. So a reader holds cancellation off from the moment it counts itself as waiting until
// it got in, and a writer for the whole of LockExclusive (CancelShield.h); a reader that finds no
// writer never touches the cancellation state.
#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include "port/CancelShield.h"
#include "port/ForkSafety.h"
#include "port/SrwLock.h"

namespace port {
namespace {

// Two lines: adjacent-line prefetching makes neighbours on 64-byte lines interfere too.
constexpr size_t kLine = 128;
constexpr unsigned kSegmentSlots = 64;
constexpr unsigned kSegments = 64;
constexpr unsigned kMaxThreads = kSegmentSlots * kSegments - 1;
// The shared counter, and the marker of a thread that uses it.
constexpr unsigned kSharedIndex = 0;
constexpr unsigned kUsesShared = ~0u;

struct alignas(kLine) ReaderSlot {
    std::atomic<long> readers{0};
};

struct Segment {
    ReaderSlot slots[kSegmentSlots];
};

struct State {
    // Allocated on first use by a thread whose index falls in them; never freed before the lock.
    std::atomic<Segment*> segments[kSegments] = {};
    alignas(kLine) std::atomic<bool> writer{false};
    // Readers that the writer flag turned away and that have not got in yet.
    std::atomic<long> waitingReaders{0};

    // State below is protected by mutex (and so are all sleeps on this lock).
    std::mutex mutex;
    unsigned long long nextTicket = 0;
    unsigned long long nowServing = 0;
    std::condition_variable writerTurn;
    std::condition_variable flagDropped;
    std::condition_variable readersIn;

    ForkLink forkLink{};

    ~State() {
        for (std::atomic<Segment*>& segment : segments) delete segment.load();
    }
};

static_assert(sizeof(void*) <= 64, "SrwLock storage too small for the state pointer");

State* Native(unsigned char* storage) { return *std::launder(reinterpret_cast<State**>(storage)); }

// The calling thread's counter index: 0 before its first lock, kUsesShared once it has none of
// its own. Trivially constructed, so using it registers nothing to run at thread end.
thread_local unsigned t_index = 0;

// Hands out counter indices to threads and takes them back when a thread ends (through a
// thread-specific key, whose destructor runs as the thread ends; deleting the key when this
// module goes away stops that, so no destructor runs in code that is gone).
class IndexRegistry {
  public:
    IndexRegistry() {
        haveKey_ = pthread_key_create(&key_, &GiveBack) == 0;
        forkLink_.lock = this;
        JoinForkHandlers(forkLink_, ForkOrder::kIndexRegistry,
                         {&ForkPrepare, &ForkParent, &ForkChild});
    }
    ~IndexRegistry() {
        LeaveForkHandlers(forkLink_, ForkOrder::kIndexRegistry);
        if (haveKey_) pthread_key_delete(key_);
    }
    IndexRegistry(const IndexRegistry&) = delete;
    IndexRegistry& operator=(const IndexRegistry&) = delete;

    // An index of the calling thread's own, or kUsesShared when none is left.
    unsigned Take() {
        if (!haveKey_) return kUsesShared;
        unsigned index = kUsesShared;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            if (!free_.empty()) {
                index = free_.back();
                free_.pop_back();
            } else if (next_ <= kMaxThreads) {
                index = next_++;
            }
        }
        if (index == kUsesShared) return index;
        // The key's value is the thread's own index variable, which the destructor reads.
        if (pthread_setspecific(key_, &t_index) != 0) {
            Put(index);
            return kUsesShared;
        }
        return index;
    }

  private:
    static void GiveBack(void* value);
    static void ForkPrepare(void* self) { static_cast<IndexRegistry*>(self)->mutex_.lock(); }
    static void ForkParent(void* self) { static_cast<IndexRegistry*>(self)->mutex_.unlock(); }
    // The indices of the parent's other threads stay taken: lost to the child, never shared.
    static void ForkChild(void* self) {
        new (&static_cast<IndexRegistry*>(self)->mutex_) std::mutex;
    }

    void Put(unsigned index) {
        std::lock_guard<std::mutex> guard(mutex_);
        free_.push_back(index);
    }

    pthread_key_t key_{};
    bool haveKey_ = false;
    std::mutex mutex_;
    std::vector<unsigned> free_;
    unsigned next_ = 1;  // 0 is the shared counter
    ForkLink forkLink_{};
};

IndexRegistry& Registry() {
    static IndexRegistry registry;
    return registry;
}

void IndexRegistry::GiveBack(void* value) {
    // Runs on the ending thread, whose thread-local variables are still in place; whatever it
    // still locks from here on uses the shared counter.
    unsigned& index = *static_cast<unsigned*>(value);
    const unsigned given = index;
    index = kUsesShared;
    Registry().Put(given);
}

unsigned MyIndex() {
    unsigned index = t_index;
    if (index == 0) index = t_index = Registry().Take();
    return index == kUsesShared ? kSharedIndex : index;
}

Segment& SegmentOf(State& state, unsigned index) {
    std::atomic<Segment*>& cell = state.segments[index / kSegmentSlots];
    Segment* segment = cell.load(std::memory_order_acquire);
    if (segment != nullptr) return *segment;
    Segment* fresh = new Segment;
    if (cell.compare_exchange_strong(segment, fresh, std::memory_order_seq_cst)) return *fresh;
    delete fresh;  // another thread was first; `segment` now holds its segment
    return *segment;
}

std::atomic<long>& Counter(State& state, unsigned index) {
    return SegmentOf(state, index).slots[index % kSegmentSlots].readers;
}

void WaitForFlagDown(State& state) {
    for (int spin = 0; spin < 16; ++spin) {
        if (!state.writer.load(std::memory_order_acquire)) return;
        std::this_thread::yield();
    }
    std::unique_lock<std::mutex> guard(state.mutex);
    state.flagDropped.wait(guard, [&] { return !state.writer.load(std::memory_order_acquire); });
}

void WaitUntilDrained(const std::atomic<long>& counter) {
    for (int round = 0; counter.load(std::memory_order_seq_cst) != 0; ++round) {
        if (round < 256) {
            std::this_thread::yield();
        } else {
            // A reader that holds the lock for long should not cost a core of spinning.
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }
}

void LockExclusiveOn(State& state) {
    const CancelShield shield;
    {
        std::unique_lock<std::mutex> guard(state.mutex);
        const unsigned long long ticket = state.nextTicket++;
        state.writerTurn.wait(guard, [&] { return state.nowServing == ticket; });
        // Readers that the previous writer turned away go first.
        state.readersIn.wait(
            guard, [&] { return state.waitingReaders.load(std::memory_order_seq_cst) == 0; });
        state.writer.store(true, std::memory_order_seq_cst);
    }
    for (std::atomic<Segment*>& cell : state.segments) {
        Segment* segment = cell.load(std::memory_order_seq_cst);
        if (segment == nullptr) continue;
        for (ReaderSlot& slot : segment->slots) WaitUntilDrained(slot.readers);
    }
}

void UnlockExclusiveOn(State& state) {
    // Under the mutex, so that no sleeper checks the flag or the turn between the two stores; the
    // notifications too, since the next writer may be the owner's destructor (at exit), which
    // frees the state once it is through.
    std::lock_guard<std::mutex> guard(state.mutex);
    state.writer.store(false, std::memory_order_seq_cst);
    ++state.nowServing;
    state.flagDropped.notify_all();
    state.writerTurn.notify_all();
}

// The fork handlers' view of an SrwLock (see ForkSafety.h).
void ForkPrepare(void* state) { LockExclusiveOn(*static_cast<State*>(state)); }

void ForkParent(void* state) { UnlockExclusiveOn(*static_cast<State*>(state)); }

// Readers and writers other than this thread are gone with their threads; a reader that counted
// itself on its way in or out leaves a count behind. Back to free, with nobody waiting.
void ForkChild(void* lock) {
    State& state = *static_cast<State*>(lock);
    for (std::atomic<Segment*>& cell : state.segments) {
        Segment* segment = cell.load(std::memory_order_relaxed);
        if (segment == nullptr) continue;
        for (ReaderSlot& slot : segment->slots) slot.readers.store(0, std::memory_order_relaxed);
    }
    state.writer.store(false, std::memory_order_relaxed);
    state.waitingReaders.store(0, std::memory_order_relaxed);
    new (&state.mutex) std::mutex;
    state.nextTicket = 0;
    state.nowServing = 0;
    new (&state.writerTurn) std::condition_variable;
    new (&state.flagDropped) std::condition_variable;
    new (&state.readersIn) std::condition_variable;
}

}  // namespace

SrwLock::SrwLock() {
    // The registry is in place before any lock can be used: a reader's first lock never
    // constructs it, which a fork at that moment would leave half-done (its guard held) in the
    // child. Constructed before the lock's owner, it is also destroyed after it.
    Registry();
    State* state = new State;
    new (storage_) State*(state);
    state->forkLink.lock = state;
    JoinForkHandlers(state->forkLink, ForkOrder::kReaderWriter,
                     {&ForkPrepare, &ForkParent, &ForkChild});
}

SrwLock::~SrwLock() {
    State* state = Native(storage_);
    LeaveForkHandlers(state->forkLink, ForkOrder::kReaderWriter);
    delete state;
}

SrwLock::ReaderTicket SrwLock::LockShared() {
    State& state = *Native(storage_);
    const unsigned index = MyIndex();
    std::atomic<long>& readers = Counter(state, index);
    // Engaged once this reader counts itself as waiting.
    std::optional<CancelShield> shield;
    for (;;) {
        readers.fetch_add(1, std::memory_order_seq_cst);
        if (!state.writer.load(std::memory_order_seq_cst)) break;
        if (!shield) {
            shield.emplace();
            // Counted before stepping back, so that the writer after this one lets us in first.
            state.waitingReaders.fetch_add(1, std::memory_order_seq_cst);
        }
        readers.fetch_sub(1, std::memory_order_seq_cst);
        WaitForFlagDown(state);
    }
    if (shield && state.waitingReaders.fetch_sub(1, std::memory_order_seq_cst) == 1) {
        // Taking the mutex orders this against the next writer's check of the count; notified
        // under it, as that writer may free the state once it is through.
        std::lock_guard<std::mutex> guard(state.mutex);
        state.readersIn.notify_all();
    }
    return index;
}

void SrwLock::UnlockShared(ReaderTicket ticket) {
    Counter(*Native(storage_), ticket).fetch_sub(1, std::memory_order_release);
}

void SrwLock::LockExclusive() { LockExclusiveOn(*Native(storage_)); }

void SrwLock::UnlockExclusive() { UnlockExclusiveOn(*Native(storage_)); }

}  // namespace port
