// type_info's virtual table. Every type descriptor the compiler emits starts with its address, so
// each module holds its own; the undecorated names that type_info::name() builds are cached in a
// list per module (freed when a DLL is unloaded).
#include <vcruntime_typeinfo.h>

#include "crt.h"

extern "C" {

struct __type_info_node {
    void* _MemPtr;
    __type_info_node* _Next;
};
__type_info_node __type_info_root_node = {nullptr, nullptr};

_VCRTIMP void __cdecl __std_type_info_destroy_list(__type_info_node* root);

void __bigdata_release_type_names(void) { __std_type_info_destroy_list(&__type_info_root_node); }

// The vtable's one entry, the scalar deleting destructor: type_info objects are never created or
// destroyed by programs, so there is nothing to release.
void* __cdecl __bigdata_type_info_deleting_destructor(void* self, unsigned) { return self; }

}  // extern "C"

type_info::~type_info() noexcept {}

// The vtable: a slot for the complete-object locator (none), then the destructor's address.
__asm__(
    ".section .rdata,\"dr\"\n"
    ".p2align 3\n"
    ".quad 0\n"
    ".globl \"??_7type_info@@6B@\"\n"
    "\"??_7type_info@@6B@\":\n"
    ".quad __bigdata_type_info_deleting_destructor\n"
    ".text\n");
