# Cross build for 64-bit Windows with the Microsoft C++ ABI: clang-cl and lld-link (Debian: clang-19,
# lld-19, llvm-19), Microsoft's STL from its sources, Wine's C runtime and Windows headers
# (libwine-dev) and Wine's runtime DLLs (wine64), under which the test programs run.
#
#   cmake --preset msvc        # or: cmake -S . -B build/msvc -G Ninja \
#                              #   -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/clang-cl-msvc.cmake
#
# BIGDATA_MSVC_STL names the STL's source tree (a clone of microsoft/STL at tag vs-2022-17.14);
# default ../shared/vendor/microsoft-stl beside the project. Before the project itself is
# configured, this file configures and builds the sysroot project in cmake/msvc (the static parts
# of the C runtime and the STL, import libraries) in <build>/msvc-sysroot.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

get_filename_component(_bigdata_root ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
get_filename_component(_bigdata_stl_default ${_bigdata_root}/../shared/vendor/microsoft-stl ABSOLUTE)
set(BIGDATA_MSVC_STL ${_bigdata_stl_default} CACHE PATH
    "Source tree of Microsoft's STL (tag vs-2022-17.14), with stl/inc and stl/src")
if(NOT EXISTS ${BIGDATA_MSVC_STL}/stl/inc/yvals_core.h OR NOT EXISTS ${BIGDATA_MSVC_STL}/stl/src/nothrow.cpp)
    message(FATAL_ERROR "Microsoft's STL sources not found in ${BIGDATA_MSVC_STL} (stl/inc, stl/src): "
        "set BIGDATA_MSVC_STL to a clone of microsoft/STL at tag vs-2022-17.14")
endif()
set(BIGDATA_WINE_INCLUDE /usr/include/wine/wine CACHE PATH "Wine's headers (libwine-dev), with msvcrt/ and windows/")
set(BIGDATA_WINE_DLLS /usr/lib/x86_64-linux-gnu/wine/x86_64-windows CACHE PATH "Wine's 64-bit Windows DLLs (wine64)")
foreach(_bigdata_path IN ITEMS ${BIGDATA_WINE_INCLUDE}/msvcrt/corecrt.h ${BIGDATA_WINE_DLLS}/ucrtbase.dll)
    if(NOT EXISTS ${_bigdata_path})
        message(FATAL_ERROR "${_bigdata_path} not found (Debian packages libwine-dev and wine64; "
            "BIGDATA_WINE_INCLUDE, BIGDATA_WINE_DLLS)")
    endif()
endforeach()

# Debian's clang-19 has no clang-cl name; clang takes its driver mode from the name it is started by.
find_program(BIGDATA_CLANG_19 NAMES clang-19 REQUIRED)
find_program(CMAKE_LINKER NAMES lld-link-19 REQUIRED)
find_program(CMAKE_AR NAMES llvm-lib-19 REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES llvm-rc-19 REQUIRED)
find_program(BIGDATA_LLVM_READOBJ NAMES llvm-readobj-19 REQUIRED)
find_program(BIGDATA_LLVM_DLLTOOL NAMES llvm-dlltool-19 REQUIRED)
set(BIGDATA_MSVC_TOOLS ${CMAKE_BINARY_DIR}/msvc-tools CACHE PATH
    "Folder of the clang-cl name for clang-19 (made by this file)")
if(NOT EXISTS ${BIGDATA_MSVC_TOOLS}/clang-cl)
    file(MAKE_DIRECTORY ${BIGDATA_MSVC_TOOLS})
    file(CREATE_LINK ${BIGDATA_CLANG_19} ${BIGDATA_MSVC_TOOLS}/clang-cl SYMBOLIC)
endif()
set(CMAKE_C_COMPILER ${BIGDATA_MSVC_TOOLS}/clang-cl)
set(CMAKE_CXX_COMPILER ${BIGDATA_MSVC_TOOLS}/clang-cl)
set(CMAKE_MT "")

# Headers: ours first (the compiler runtime's, and the fixes over Wine's), then the STL's, then
# Wine's C runtime and Windows headers. /X: nothing from the INCLUDE environment variable.
# WINE_UNICODE_NATIVE: WCHAR is wchar_t, as in the Windows SDK. The STL's vectorized algorithms
# are not used (cmake/msvc/CMakeLists.txt says why). _DISABLE_CONSTEXPR_MUTEX_CONSTRUCTOR: the
# STL's mutexes and condition variables are initialised by the runtime DLL (_Mtx_init_in_situ,
# _Cnd_init_in_situ), as every msvcp140.dll since 14.0 does, rather than constant-initialised in a
# layout that only msvcp140.dll 14.40 and later understand; the binaries then run with every
# Visual C++ 2015-2022 runtime. /guard:cf: Control Flow Guard (checked indirect calls, and the
# linker's tables of valid targets, which cmake/msvc/crt/loadcfg.cpp hands to the loader).
set(_bigdata_includes
    ${_bigdata_root}/cmake/msvc/include ${BIGDATA_MSVC_STL}/stl/inc
    ${BIGDATA_WINE_INCLUDE}/msvcrt ${BIGDATA_WINE_INCLUDE}/windows)
set(_bigdata_flags "--target=x86_64-pc-windows-msvc -fms-compatibility-version=19.44 /X")
foreach(_bigdata_dir IN LISTS _bigdata_includes)
    string(APPEND _bigdata_flags " /imsvc ${_bigdata_dir}")
endforeach()
string(APPEND _bigdata_flags " -DWINE_UNICODE_NATIVE -D_USE_STD_VECTOR_ALGORITHMS=0"
    " -D_DISABLE_CONSTEXPR_MUTEX_CONSTRUCTOR /guard:cf")
set(CMAKE_C_FLAGS_INIT "${_bigdata_flags}")
set(CMAKE_CXX_FLAGS_INIT "${_bigdata_flags}")
# llvm-rc preprocesses with clang; it finds the Windows headers through /I.
set(CMAKE_RC_FLAGS_INIT "/I ${_bigdata_root}/cmake/msvc/include /I ${BIGDATA_WINE_INCLUDE}/windows /I ${BIGDATA_WINE_INCLUDE}/msvcrt")
# Every warning fails the build; not the compiler checks of the configure step, which would
# otherwise fail where a check's own source warns (GenerateExportHeader's deprecation attribute
# checks call a deprecated function: "COMPILER_HAS_DEPRECATED_ATTR - Failed", and no deprecation
# macro).
get_property(_bigdata_in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT _bigdata_in_try_compile)
    set(CMAKE_COMPILE_WARNING_AS_ERROR ON)
endif()
# The release runtime DLLs in every configuration: there is no debug runtime here.
set(CMAKE_MSVC_RUNTIME_LIBRARY MultiThreadedDLL)
# The settings of this file. A second project built with it against this build's output (a host
# built against the SDK ZIP: scripts/windows-zips-check.sh) takes the same values from this build's
# cache, as named in BIGDATA_TOOLCHAIN_SETTINGS, and so shares the STL, the clang-cl name and the
# sysroot (which it then neither builds again nor configures with other settings).
set(BIGDATA_TOOLCHAIN_SETTINGS BIGDATA_MSVC_STL BIGDATA_MSVC_TOOLS BIGDATA_MSVC_SYSROOT
    BIGDATA_WINE_INCLUDE BIGDATA_WINE_DLLS)
set(BIGDATA_TOOLCHAIN_SETTINGS "${BIGDATA_TOOLCHAIN_SETTINGS}" CACHE INTERNAL
    "Cache entries a project built with the same toolchain against this build takes from it")
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ${BIGDATA_TOOLCHAIN_SETTINGS})

if(BIGDATA_MSVC_BOOTSTRAP)
    # The sysroot project itself: static libraries only, nothing to link yet.
    set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
    return()
endif()

set(BIGDATA_MSVC_SYSROOT ${CMAKE_BINARY_DIR}/msvc-sysroot CACHE PATH
    "Build folder of the sysroot project (cmake/msvc), built by this file")
if(NOT _bigdata_in_try_compile)
    # As many parallel jobs as the build scripts' BIGDATA_JOBS says, else Ninja's default.
    set(_bigdata_jobs)
    if("$ENV{BIGDATA_JOBS}" MATCHES "^[1-9][0-9]*$")
        set(_bigdata_jobs --parallel $ENV{BIGDATA_JOBS})
    endif()
    execute_process(
        COMMAND ${CMAKE_COMMAND} -S ${_bigdata_root}/cmake/msvc -B ${BIGDATA_MSVC_SYSROOT} -G Ninja
            -DCMAKE_TOOLCHAIN_FILE=${CMAKE_CURRENT_LIST_FILE} -DBIGDATA_MSVC_BOOTSTRAP=ON
            -DBIGDATA_MSVC_TOOLS=${BIGDATA_MSVC_TOOLS} -DBIGDATA_MSVC_STL=${BIGDATA_MSVC_STL}
            -DBIGDATA_WINE_INCLUDE=${BIGDATA_WINE_INCLUDE} -DBIGDATA_WINE_DLLS=${BIGDATA_WINE_DLLS}
            -DBIGDATA_LLVM_READOBJ=${BIGDATA_LLVM_READOBJ} -DBIGDATA_LLVM_DLLTOOL=${BIGDATA_LLVM_DLLTOOL}
            -DCMAKE_BUILD_TYPE=Release
        OUTPUT_VARIABLE _bigdata_out ERROR_VARIABLE _bigdata_out RESULT_VARIABLE _bigdata_result)
    if(_bigdata_result EQUAL 0)
        execute_process(COMMAND ${CMAKE_COMMAND} --build ${BIGDATA_MSVC_SYSROOT} ${_bigdata_jobs}
            OUTPUT_VARIABLE _bigdata_out ERROR_VARIABLE _bigdata_out RESULT_VARIABLE _bigdata_result)
    endif()
    if(NOT _bigdata_result EQUAL 0)
        message(FATAL_ERROR "Building the Microsoft-ABI sysroot in ${BIGDATA_MSVC_SYSROOT} failed:\n${_bigdata_out}")
    endif()
endif()

# Link against the sysroot: the compiler's objects ask for msvcrt.lib, oldnames.lib and (through
# the STL's headers) msvcprt.lib, which the sysroot provides; no manifest tool here. /guard:cf:
# the Control Flow Guard tables and the image's GUARD_CF flag. /PDBALTPATH: the debug directory
# names the PDB file alone, not the build machine's path to it, so that a debugger finds it beside
# the binary or in a symbol path.
foreach(_bigdata_kind IN ITEMS EXE SHARED MODULE)
    set(CMAKE_${_bigdata_kind}_LINKER_FLAGS_INIT
        "/LIBPATH:${BIGDATA_MSVC_SYSROOT}/lib /MANIFEST:NO /guard:cf /PDBALTPATH:%_PDB%")
endforeach()
set(CMAKE_CXX_STANDARD_LIBRARIES "kernel32.lib user32.lib advapi32.lib" CACHE STRING "Libraries linked into every program and DLL")
set(CMAKE_C_STANDARD_LIBRARIES "kernel32.lib user32.lib advapi32.lib" CACHE STRING "Libraries linked into every program and DLL")

# Libraries and packages only from the sysroot; the rest as in the MinGW build.
set(CMAKE_FIND_ROOT_PATH ${BIGDATA_MSVC_SYSROOT})
include(${CMAKE_CURRENT_LIST_DIR}/WindowsCross.cmake)
