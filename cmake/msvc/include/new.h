// The new handler of the C runtime (_set_new_handler, _callnewh) beside the allocation functions.
#pragma once

#include <vcruntime_new.h>

#ifdef __cplusplus
extern "C++" {
typedef int(__cdecl* _PNH)(size_t);
_PNH __cdecl _query_new_handler(void);
_PNH __cdecl _set_new_handler(_PNH _NewHandler);
}
extern "C" {
int __cdecl _callnewh(size_t _Size);
int __cdecl _query_new_mode(void);
int __cdecl _set_new_mode(int _NewMode);
}
#endif
