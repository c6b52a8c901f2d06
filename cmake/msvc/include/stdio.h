// Wine's stdio.h with the C99 scanf forms that take a va_list, and vsnprintf_s (which the
// universal C runtime's header has and tinyxml2 uses): _vsnprintf_s under its other name.
#pragma once
#include_next <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif
// Declares access to a stream's buffer pointers and supplies va_list scanning inline: vscanf goes
// through vfscanf on stdin, and the file and string forms end in the runtime's common scanners.
_ACRTIMP errno_t __cdecl _get_stream_buffer_pointers(FILE* _Stream, char*** _Base, char*** _Ptr, int** _Count);

static __inline int __cdecl vfscanf(FILE* _Stream, const char* _Format, va_list _Args) {
    return __stdio_common_vfscanf(_CRT_INTERNAL_LOCAL_SCANF_OPTIONS, _Stream, _Format, NULL, _Args);
}
static __inline int __cdecl vscanf(const char* _Format, va_list _Args) {
    return vfscanf(stdin, _Format, _Args);
}
static __inline int __cdecl vsscanf(const char* _Buffer, const char* _Format, va_list _Args) {
    return __stdio_common_vsscanf(_CRT_INTERNAL_LOCAL_SCANF_OPTIONS, _Buffer, (size_t)-1, _Format, NULL, _Args);
}
static __inline int __cdecl vsnprintf_s(char* _Buffer, size_t _BufferCount, size_t _MaxCount,
                                        const char* _Format, va_list _Args) {
    return _vsnprintf_s(_Buffer, _BufferCount, _MaxCount, _Format, _Args);
}
#ifdef __cplusplus
}
#endif
