// POSIX fork handlers over the lists of the library's locks, one list per ForkOrder.
#include <pthread.h>

#include <mutex>
#include <new>

#include "port/ForkSafety.h"

namespace port {
namespace {

constexpr int kOrders = 3;

struct List {
    ForkLink* first;
    ForkHooks hooks;
};

// Constant-initialised and trivially destructible but for the mutex, whose destructor does
// nothing: in place for the whole life of the module. Protected by listMutex.
List lists[kOrders] = {};
std::mutex listMutex;
pthread_once_t registered = PTHREAD_ONCE_INIT;

void Prepare() {
    listMutex.lock();
    for (List& list : lists) {
        for (ForkLink* link = list.first; link != nullptr; link = link->next) {
            list.hooks.prepare(link->lock);
        }
    }
}

void Parent() {
    for (int order = kOrders - 1; order >= 0; --order) {
        for (ForkLink* link = lists[order].first; link != nullptr; link = link->next) {
            lists[order].hooks.parent(link->lock);
        }
    }
    listMutex.unlock();
}

void Child() {
    for (List& list : lists) {
        for (ForkLink* link = list.first; link != nullptr; link = link->next) {
            list.hooks.child(link->lock);
        }
    }
    // Held by this thread since Prepare; the only thread there is now.
    new (&listMutex) std::mutex;
}

// Handlers registered from a module that is later unloaded are dropped with it by the C library.
void Register() { pthread_atfork(&Prepare, &Parent, &Child); }

}  // namespace

void JoinForkHandlers(ForkLink& link, ForkOrder order, const ForkHooks& hooks) {
    pthread_once(&registered, &Register);
    List& list = lists[static_cast<int>(order)];
    std::lock_guard<std::mutex> guard(listMutex);
    list.hooks = hooks;
    link.previous = nullptr;
    link.next = list.first;
    if (list.first != nullptr) list.first->previous = &link;
    list.first = &link;
}

void LeaveForkHandlers(ForkLink& link, ForkOrder order) {
    List& list = lists[static_cast<int>(order)];
    std::lock_guard<std::mutex> guard(listMutex);
    if (link.previous != nullptr) link.previous->next = link.next;
    if (link.next != nullptr) link.next->previous = link.previous;
    if (list.first == &link) list.first = link.next;
    link.previous = link.next = nullptr;
}

}  // namespace port
