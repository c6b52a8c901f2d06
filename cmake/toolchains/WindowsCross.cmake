# What the Windows cross toolchains share, included after they set CMAKE_FIND_ROOT_PATH:
# libraries, headers and packages only from that root (GoogleTest, nlohmann-json and CLI11 come
# from the find modules in modules/: Debian ships no Windows builds of them), programs from the
# build machine; test discovery and CTest start the programs through Wine (BIGDATA_WINE; Debian
# keeps the launcher off PATH), by way of wine-run.sh.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/modules)
list(REMOVE_DUPLICATES CMAKE_MODULE_PATH)

find_program(BIGDATA_WINE NAMES wine64 wine PATHS /usr/lib/wine /usr/lib64/wine)
if(BIGDATA_WINE AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR /bin/sh ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${BIGDATA_WINE})
endif()
