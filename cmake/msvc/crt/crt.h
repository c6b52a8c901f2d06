// What the static runtime's own files share, and the declarations of ucrtbase.dll's start-up
// functions that no public header carries.
#pragma once

#include <windows.h>

#include <corecrt_startup.h>
#include <vcruntime.h>

// The runtime calls into kernel32.dll; every module links it.
#pragma comment(lib, "kernel32")

extern "C" {

__declspec(dllimport) int* __cdecl __p___argc(void);
__declspec(dllimport) char*** __cdecl __p___argv(void);
__declspec(dllimport) void __cdecl _initterm(_PVFV*, _PVFV*);
__declspec(dllimport) int __cdecl _initterm_e(_PIFV*, _PIFV*);

// startup.cpp: whether this module is a DLL, its atexit table, and the start-up steps the entry
// points share.
extern bool __bigdata_is_dll;
extern _onexit_table_t __bigdata_atexit_table;
void __bigdata_detect_instruction_set(void);
bool __bigdata_run_initializers(void);  // the C initializers (which may fail), then the C++ ones
// tls.cpp: the dynamic thread_local initializers of the main thread, before main runs.
void __bigdata_dyn_tls_init_main_thread(void);
// typeinfo.cpp: frees the undecorated type names that type_info::name() cached in this module.
void __bigdata_release_type_names(void);
}
