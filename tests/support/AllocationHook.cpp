#include "AllocationHook.h"

#include <cstdlib>
#include <new>

namespace {

thread_local testsupport::BeforeNewHook t_beforeNew = nullptr;
thread_local testsupport::AfterNewHook t_afterNew = nullptr;
thread_local testsupport::BeforeDeleteHook t_beforeDelete = nullptr;
// Set while a hook of this thread runs.
thread_local bool t_inHook = false;

class InHook {
  public:
    InHook() { t_inHook = true; }
    ~InHook() { t_inHook = false; }
    InHook(const InHook&) = delete;
    InHook& operator=(const InHook&) = delete;
};

void* Allocate(std::size_t size) {
    if (t_beforeNew != nullptr && !t_inHook) {
        const InHook in;
        t_beforeNew(size);
    }
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    if (t_afterNew != nullptr && !t_inHook) {
        const InHook in;
        t_afterNew(size, block);
    }
    return block;
}

void Release(void* block) noexcept {
    if (block == nullptr) return;
    if (t_beforeDelete != nullptr && !t_inHook) {
        const InHook in;
        t_beforeDelete(block);
    }
    std::free(block);
}

}  // namespace

namespace testsupport {

void SetBeforeNewHook(BeforeNewHook hook) { t_beforeNew = hook; }
void SetAfterNewHook(AfterNewHook hook) { t_afterNew = hook; }
void SetBeforeDeleteHook(BeforeDeleteHook hook) { t_beforeDelete = hook; }

}  // namespace testsupport

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
