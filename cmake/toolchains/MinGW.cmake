# Settings of MinGW-w64 builds that must follow project() (the platform files would override them
# in the toolchain file).

# DLLs carry their plain names, as on Windows: BigdataOvexWrapper.dll, not libBigdataOvexWrapper.dll.
set(CMAKE_SHARED_LIBRARY_PREFIX "")
set(CMAKE_SHARED_MODULE_PREFIX "")

# Copies the DLLs of the MinGW-w64 compiler runtime next to our binaries, as a host application
# ships them beside the library; the programs in bin/ then start without further set-up.
foreach(_bigdata_dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(
        COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_bigdata_dll}
        OUTPUT_VARIABLE _bigdata_path
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE "${_bigdata_path}" AND EXISTS "${_bigdata_path}")
        file(COPY ${_bigdata_path} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
        # The install and the ZIP package ship them beside the DLL as well.
        list(APPEND BIGDATA_MINGW_RUNTIME ${_bigdata_path})
    else()
        message(WARNING "MinGW runtime ${_bigdata_dll} not found; programs may not start")
    endif()
endforeach()
