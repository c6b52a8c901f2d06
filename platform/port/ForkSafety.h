// Fork handlers for the library's own locks (POSIX; Windows has no fork, and these do nothing).
//
// A child of fork has only the thread that forked. A lock that another thread held or waited for
// at that moment would stay held or queued in the child for ever: a reload there would wait for a
// ticket whose holder does not exist, a writer for readers that are gone. So, as the C library
// does for its own locks, the prepare handler takes every lock of the library in the parent
// before the fork (ticket mutexes first, then reader/writer locks, then the reader-index registry:
// the order in which the library nests them), the parent's handler lets them go, and the child's
// handler puts each back in its first state, free with nobody waiting. The fork waits meanwhile
// for the loads and lookups under way; the child then has the tables of the last complete load.
#pragma once

#include "port/TicketMutex.h"

namespace port {

enum class ForkOrder { kTicketMutex, kReaderWriter, kIndexRegistry };

struct ForkHooks {
    void (*prepare)(void* lock);  // take the lock
    void (*parent)(void* lock);   // let it go
    void (*child)(void* lock);    // put it back in its first state, free
};

// Lists `link` (whose `lock` is set) with the hooks of its order; the first call registers the
// process's fork handlers.
void JoinForkHandlers(ForkLink& link, ForkOrder order, const ForkHooks& hooks);
void LeaveForkHandlers(ForkLink& link, ForkOrder order);

}  // namespace port
