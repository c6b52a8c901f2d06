#include "AllocationHook.h"

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define BIGDATA_TEST_TSAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define BIGDATA_TEST_TSAN 1
#endif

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

#ifdef BIGDATA_TEST_TSAN
bool AllocationHooksWork() { return false; }
#else
bool AllocationHooksWork() { return true; }
#endif

}  // namespace testsupport

// ThreadSanitizer's runtime links its own operator new and delete whole: none can replace them.
#ifndef BIGDATA_TEST_TSAN
// Every replaceable form, so that no sanitizer runtime's own definitions are linked in beside
// these.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept {
    return operator new(size, nothrow);
}
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }

#ifndef _WIN32
// Over-aligned blocks, which no hook sees (nothing under test makes them).
namespace {
void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    const std::size_t align = static_cast<std::size_t>(alignment);
    void* block = std::aligned_alloc(align, (size + align - 1) / align * align);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}
}  // namespace
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(size, alignment);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment,
                     const std::nothrow_t& nothrow) noexcept {
    return operator new(size, alignment, nothrow);
}
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(block);
}
#endif
#endif
