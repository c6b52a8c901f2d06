// What the static runtime's own files share, and the declarations of ucrtbase.dll's start-up
// functions that no public header carries.
#pragma once

#include <windows.h>

#include <corecrt_startup.h>
#include <vcruntime.h>

extern "C" {

__declspec(dllimport) int* __cdecl __p___argc(void);
__declspec(dllimport) char*** __cdecl __p___argv(void);
__declspec(dllimport) void __cdecl _initterm(_PVFV*, _PVFV*);
__declspec(dllimport) int __cdecl _initterm_e(_PIFV*, _PIFV*);

// tls.cpp: the dynamic thread_local initializers of the main thread, before main runs.
void __bigdata_dyn_tls_init_main_thread(void);
// typeinfo.cpp: frees the undecorated type names that type_info::name() cached in this module.
void __bigdata_release_type_names(void);
}
