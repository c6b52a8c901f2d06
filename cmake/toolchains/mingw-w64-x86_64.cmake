# Cross build for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64-posix), the test
# programs run under Wine (Debian: wine64).
#
#   cmake -S . -B build-windows -G Ninja \
#       -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake
#
# Debian ships no MinGW builds of GoogleTest, nlohmann-json or CLI11; the find modules in
# modules/ take their place for this target (GoogleTest built from /usr/src/googletest, the two
# header-only libraries from their Debian headers).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(BIGDATA_MINGW_TRIPLE x86_64-w64-mingw32)
# The posix thread model: the GCC runtime then has std::thread and std::mutex.
set(CMAKE_C_COMPILER ${BIGDATA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BIGDATA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${BIGDATA_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${BIGDATA_MINGW_TRIPLE})
include(${CMAKE_CURRENT_LIST_DIR}/WindowsCross.cmake)
