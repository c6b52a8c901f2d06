// What the standard library's separately compiled files take from the C runtime's internal
// header: its allocation helpers and an owning pointer to a block from them.
#pragma once

#include <stdlib.h>

#ifdef __cplusplus
// Maps the runtime's internal allocation names to plain malloc, calloc and free, and wraps one
// such block in a move-only owner that frees it on destruction. A block handed to the owner must
// therefore come from the same heap functions.
#define _malloc_crt malloc
#define _calloc_crt calloc
#define _free_crt free
// Takes a count of elements, not bytes: _malloc_crt_t(wchar_t, 10) requests 20 bytes.
#define _malloc_crt_t(t, n) (static_cast<t*>(_malloc_crt((n) * sizeof(t))))
#define _calloc_crt_t(t, n) (static_cast<t*>(_calloc_crt((n), sizeof(t))))

template <typename T>
class __crt_unique_heap_ptr {
  public:
    __crt_unique_heap_ptr() noexcept = default;
    explicit __crt_unique_heap_ptr(T* p) noexcept : _p(p) {}
    __crt_unique_heap_ptr(__crt_unique_heap_ptr&& other) noexcept : _p(other.detach()) {}
    __crt_unique_heap_ptr(__crt_unique_heap_ptr const&) = delete;
    __crt_unique_heap_ptr& operator=(__crt_unique_heap_ptr const&) = delete;
    __crt_unique_heap_ptr& operator=(__crt_unique_heap_ptr&& other) noexcept {
        // detach runs first and empties the source, so a self-move frees null and then stores the
        // same pointer back.
        attach(other.detach());
        return *this;
    }
    __crt_unique_heap_ptr& operator=(T* p) noexcept {
        attach(p);
        return *this;
    }
    ~__crt_unique_heap_ptr() noexcept { free(_p); }

    explicit operator bool() const noexcept { return _p != nullptr; }
    T* get() const noexcept { return _p; }
    T* detach() noexcept {
        T* p = _p;
        _p = nullptr;
        return p;
    }
    // Frees the old block before taking the new one, so p must not be the block already held.
    void attach(T* p) noexcept {
        free(_p);
        _p = p;
    }
    // Leaves the current block in place; a callee that overwrites the pointer would leak it, which
    // release_and_get_address_of avoids by freeing first.
    T** get_address_of() noexcept { return &_p; }
    T** release_and_get_address_of() noexcept {
        attach(nullptr);
        return &_p;
    }

  private:
    T* _p = nullptr;
};
#endif
