// Wine's windef.h without its "inline" macro, which in C++ would turn every later inline (the
// standard library's included) into __inline.
#pragma once
#include_next <windef.h>
#if defined(__cplusplus) && defined(inline)
#undef inline
#endif
