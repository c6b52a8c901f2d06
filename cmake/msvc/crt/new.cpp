// The replaceable allocation functions: malloc with the runtime's new handler, std::bad_alloc
// when it gives up; the aligned forms over _aligned_malloc.
#include <malloc.h>
#include <new.h>
#include <stdlib.h>
#include <vcruntime_exception.h>

namespace {

[[noreturn]] void ThrowBadAlloc(size_t size) {
    // The compiler passes SIZE_MAX when an array's byte count overflows: new int[n] with n = 2^62
    // needs 2^64 bytes, more than size_t holds. That is reported as a bad length, any other size
    // as exhausted memory; catching std::bad_alloc covers both.
    if (size == SIZE_MAX) throw std::bad_array_new_length{};
    throw std::bad_alloc{};
}

// Retries until malloc succeeds or _callnewh returns 0, which means that no handler is set or that
// it could not help. The result is therefore never null: failure leaves by exception.
void* Allocate(size_t size) {
    for (;;) {
        // A size of 0 asks for 1 byte, because operator new must return a non-null pointer even
        // then; the handler still sees the 0.
        if (void* block = malloc(size == 0 ? 1 : size)) return block;
        if (_callnewh(size) == 0) ThrowBadAlloc(size);
    }
}

void* AllocateAligned(size_t size, std::align_val_t alignment) {
    for (;;) {
        // The alignment must be a power of two, as _aligned_malloc requires.
        if (void* block = _aligned_malloc(size == 0 ? 1 : size, static_cast<size_t>(alignment)))
            return block;
        if (_callnewh(size) == 0) ThrowBadAlloc(size);
    }
}

}  // namespace

void* __cdecl operator new(size_t size) { return Allocate(size); }
void* __cdecl operator new[](size_t size) { return Allocate(size); }
void* __cdecl operator new(size_t size, std::nothrow_t const&) noexcept {
    // An exception leaving a noexcept function would end the program, so failure, including an
    // exception from the new handler itself, becomes null here.
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* __cdecl operator new[](size_t size, std::nothrow_t const& tag) noexcept {
    return operator new(size, tag);
}
void __cdecl operator delete(void* block) noexcept { free(block); }
void __cdecl operator delete[](void* block) noexcept { free(block); }
void __cdecl operator delete(void* block, std::nothrow_t const&) noexcept { free(block); }
void __cdecl operator delete[](void* block, std::nothrow_t const&) noexcept { free(block); }
void __cdecl operator delete(void* block, size_t) noexcept { free(block); }
void __cdecl operator delete[](void* block, size_t) noexcept { free(block); }

void* __cdecl operator new(size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void* __cdecl operator new[](size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void* __cdecl operator new(size_t size, std::align_val_t alignment,
                           std::nothrow_t const&) noexcept {
    try {
        return AllocateAligned(size, alignment);
    } catch (...) {
        return nullptr;
    }
}
void* __cdecl operator new[](size_t size, std::align_val_t alignment,
                             std::nothrow_t const& tag) noexcept {
    return operator new(size, alignment, tag);
}
// _aligned_malloc returns an address inside a larger block, which free would not recognize, so the
// aligned forms release through _aligned_free.
void __cdecl operator delete(void* block, std::align_val_t) noexcept { _aligned_free(block); }
void __cdecl operator delete[](void* block, std::align_val_t) noexcept { _aligned_free(block); }
void __cdecl operator delete(void* block, std::align_val_t, std::nothrow_t const&) noexcept {
    _aligned_free(block);
}
void __cdecl operator delete[](void* block, std::align_val_t, std::nothrow_t const&) noexcept {
    _aligned_free(block);
}
void __cdecl operator delete(void* block, size_t, std::align_val_t) noexcept {
    _aligned_free(block);
}
void __cdecl operator delete[](void* block, size_t, std::align_val_t) noexcept {
    _aligned_free(block);
}
