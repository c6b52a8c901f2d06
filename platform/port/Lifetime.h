// Whether the library's process-wide instances are still in place: a late caller's one question.
//
// The report map, the catalogue and the two channels are function-local statics, destroyed when
// the library unloads or the process exits. Each destructor calls EndLibrary first; from then on
// every public operation answers as it would with nothing loaded and nothing sent, without
// touching any instance. The flag itself is trivially destructible and constant-initialised, so
// it is in place for as long as the library's code is: a call from an atexit handler registered
// before the library's first use (which runs after the instances are destroyed) reads it safely.
#pragma once

#include <atomic>

namespace port {

extern std::atomic<bool> g_libraryEnded;

// True once any of the library's instances has begun its destruction. One load, the price of a
// late caller's safety on every call.
inline bool LibraryEnded() { return g_libraryEnded.load(std::memory_order_acquire); }

// Called first by each instance's destructor; never undone.
inline void EndLibrary() { g_libraryEnded.store(true, std::memory_order_release); }

}  // namespace port
