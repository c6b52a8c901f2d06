// The replaceable allocation and deallocation functions, as the compiler's runtime declares them.
#pragma once

#include <vcruntime.h>

#ifdef __cplusplus
extern "C++" {

#pragma pack(push, _CRT_PACKING)

namespace std {
// Being a distinct type keeps an alignment from being taken for a size when an overload is chosen:
// delete with a size_t calls free, delete with an align_val_t calls _aligned_free.
enum class align_val_t : size_t {};
struct nothrow_t {
    // The explicit constructor stops a bare {} from converting to nothrow_t and so selecting a
    // nothrow overload by accident.
    explicit nothrow_t() = default;
};
extern nothrow_t const nothrow;
}  // namespace std

// Types aligned more strictly than this go to the align_val_t forms: alignas(32) does, alignas(16)
// still uses the plain ones, which rely on malloc's own alignment.
#define __STDCPP_DEFAULT_NEW_ALIGNMENT__ 16ull

[[nodiscard]] __declspec(allocator) void* __cdecl operator new(size_t _Size);
[[nodiscard]] __declspec(allocator) void* __cdecl operator new(size_t _Size, std::nothrow_t const&) noexcept;
[[nodiscard]] __declspec(allocator) void* __cdecl operator new[](size_t _Size);
[[nodiscard]] __declspec(allocator) void* __cdecl operator new[](size_t _Size, std::nothrow_t const&) noexcept;
void __cdecl operator delete(void* _Block) noexcept;
// Called when a constructor throws inside new (std::nothrow) T, to release the block; ordinary
// delete expressions do not choose it.
void __cdecl operator delete(void* _Block, std::nothrow_t const&) noexcept;
void __cdecl operator delete[](void* _Block) noexcept;
void __cdecl operator delete[](void* _Block, std::nothrow_t const&) noexcept;
void __cdecl operator delete(void* _Block, size_t _Size) noexcept;
void __cdecl operator delete[](void* _Block, size_t _Size) noexcept;

[[nodiscard]] __declspec(allocator) void* __cdecl operator new(size_t _Size, std::align_val_t _Al);
[[nodiscard]] __declspec(allocator) void* __cdecl operator new(size_t _Size, std::align_val_t _Al, std::nothrow_t const&) noexcept;
[[nodiscard]] __declspec(allocator) void* __cdecl operator new[](size_t _Size, std::align_val_t _Al);
[[nodiscard]] __declspec(allocator) void* __cdecl operator new[](size_t _Size, std::align_val_t _Al, std::nothrow_t const&) noexcept;
void __cdecl operator delete(void* _Block, std::align_val_t _Al) noexcept;
void __cdecl operator delete(void* _Block, std::align_val_t _Al, std::nothrow_t const&) noexcept;
void __cdecl operator delete[](void* _Block, std::align_val_t _Al) noexcept;
void __cdecl operator delete[](void* _Block, std::align_val_t _Al, std::nothrow_t const&) noexcept;
// The size comes before the alignment, the order in which the compiler passes them.
void __cdecl operator delete(void* _Block, size_t _Size, std::align_val_t _Al) noexcept;
void __cdecl operator delete[](void* _Block, size_t _Size, std::align_val_t _Al) noexcept;

#ifndef __PLACEMENT_NEW_INLINE
#define __PLACEMENT_NEW_INLINE
// Allocates nothing: the caller supplies storage large and aligned enough for the object, and
// still owns it afterwards.
[[nodiscard]] inline void* __cdecl operator new(size_t, void* _Where) noexcept { return _Where; }
inline void __cdecl operator delete(void*, void*) noexcept {}
#endif
#ifndef __PLACEMENT_VEC_NEW_INLINE
#define __PLACEMENT_VEC_NEW_INLINE
[[nodiscard]] inline void* __cdecl operator new[](size_t, void* _Where) noexcept { return _Where; }
// Matches array placement new if an element's constructor throws; the storage is the caller's, so
// there is nothing to free.
inline void __cdecl operator delete[](void*, void*) noexcept {}
#endif

#pragma pack(pop)

}  // extern "C++"
#endif
