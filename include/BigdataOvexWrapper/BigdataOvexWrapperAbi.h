// Stops a host whose compiler settings give the standard library's types another layout than the
// library's own build gave them: the exported interface passes std::string, std::vector and
// std::map, and a host that sees them otherwise links and then goes wrong at run time. Included
// by BigdataOvexWrapperExport.h, so by every public header that declares something exported.
//
// Microsoft's ABI: the host's runtime library (/MD, /MDd, /MT, /MTd) and _ITERATOR_DEBUG_LEVEL
// must be those of the DLL it links. A host compiled with _DEBUG is checked against the Debug DLL
// (BigdataOvexWrapperd.dll, with BigdataOvexWrapperSettingsd.h), any other against the release
// one (BigdataOvexWrapperSettings.h). Besides the checks at compile time, every host object asks
// the linker for an object of the import library that was compiled with the DLL's settings, so
// the STL's own /FAILIFMISMATCH records of both meet in the host's link: a host object compiled
// otherwise ends in LNK2038, as with any mixed runtime.
//
// GNU libstdc++ (MinGW and ELF): _GLIBCXX_DEBUG changes the containers' layout and must be as in
// the library's build. _GLIBCXX_ASSERTIONS only adds checks and changes no layout; it is free.
#pragma once

#include <string>  // the standard library's configuration macros and (Microsoft's STL) records

#if defined(_MSC_VER)
#if defined(_DEBUG)
#if __has_include("BigdataOvexWrapperSettingsd.h")
#include "BigdataOvexWrapperSettingsd.h"
#else
#error \
    "BigdataOvexWrapper: this host is compiled with _DEBUG (/MDd, /MTd or -D_DEBUG), and only the release DLL is here (built with /MD and _ITERATOR_DEBUG_LEVEL=0). Either build the Debug DLL with your own MSVC (docs/windows.md), or build this configuration with /MD and _ITERATOR_DEBUG_LEVEL=0."
#endif
#else
#include "BigdataOvexWrapperSettings.h"
#endif

#if !defined(_DLL)
#error \
    "BigdataOvexWrapper: this host is compiled with the static runtime (/MT or /MTd), and the DLL uses the DLL runtime; build the host with /MD (or /MDd against a Debug DLL)."
#endif
static_assert(
    _ITERATOR_DEBUG_LEVEL == BIGDATA_OVEX_BUILT_ITERATOR_DEBUG_LEVEL,
    "BigdataOvexWrapper: this host is compiled with another _ITERATOR_DEBUG_LEVEL than "
    "the DLL (" BIGDATA_OVEX_BUILT_ITERATOR_DEBUG_LEVEL_TEXT
    "); build the host with _ITERATOR_DEBUG_LEVEL=" BIGDATA_OVEX_BUILT_ITERATOR_DEBUG_LEVEL_TEXT
    " (or leave it unset in a host configuration without _DEBUG).");

#if !defined(BigdataOvexWrapper_EXPORTS) && !defined(BIGDATA_OVEX_STATIC_DEFINE)
#pragma comment(linker, "/include:BigdataOvexWrapperRuntimeRecords")
#endif

#elif defined(__GLIBCXX__)
#include "BigdataOvexWrapperSettings.h"

#if defined(_GLIBCXX_DEBUG) && !BIGDATA_OVEX_BUILT_GLIBCXX_DEBUG
#error \
    "BigdataOvexWrapper: this host is compiled with _GLIBCXX_DEBUG, which changes the layout of the standard containers the library passes, and the library is built without it; build the host without _GLIBCXX_DEBUG (_GLIBCXX_ASSERTIONS keeps the checks and the layout)."
#elif !defined(_GLIBCXX_DEBUG) && BIGDATA_OVEX_BUILT_GLIBCXX_DEBUG
#error \
    "BigdataOvexWrapper: the library is built with _GLIBCXX_DEBUG, which changes the layout of the standard containers it passes; build the host with _GLIBCXX_DEBUG too."
#endif
#endif
