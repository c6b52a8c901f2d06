// Hooks on this program's operator new and delete, for tests that must act at one allocation or
// release of the code under test: fail it, or do something on the spot. Each hook is the calling
// thread's own; allocations made while a hook of the thread runs reach no hook.
//
// Link AllocationHook.cpp into the test program that uses them: it replaces the global operator
// new and delete. Allocations made inside another module (a DLL on Windows) do not come here.
#pragma once

#include <cstddef>

namespace testsupport {

// Called before an allocation of `size` bytes; may throw std::bad_alloc to fail it.
using BeforeNewHook = void (*)(std::size_t size);
// Called after an allocation of `size` bytes at `block`.
using AfterNewHook = void (*)(std::size_t size, void* block);
// Called before `block` is released.
using BeforeDeleteHook = void (*)(void* block);

// False where the hooks are never called: under ThreadSanitizer, whose runtime brings its own
// operator new and delete. Tests that need them skip there.
bool AllocationHooksWork();

// Install for the calling thread; null removes.
void SetBeforeNewHook(BeforeNewHook hook);
void SetAfterNewHook(AfterNewHook hook);
void SetBeforeDeleteHook(BeforeDeleteHook hook);

}  // namespace testsupport
