# The compiler settings of the library's build that change the layout of the standard library's
# types it passes, written into a generated header that the public headers check hosts against
# (include/BigdataOvexWrapper/BigdataOvexWrapperAbi.h). The library's own sources include the same
# check, so a value read wrongly here fails the library's own build.
#
#   Microsoft's ABI: the debug runtime (the DLL's _DEBUG) and _ITERATOR_DEBUG_LEVEL. A DLL on the
#     debug runtime writes BigdataOvexWrapperSettingsd.h, any other BigdataOvexWrapperSettings.h,
#     so that a Debug and a release build install side by side. The import library also carries an
#     object compiled with the DLL's settings, which every host object asks the linker for: its
#     /FAILIFMISMATCH records meet the host's in the host's link.
#   GNU libstdc++: _GLIBCXX_DEBUG.
string(TOUPPER "${CMAKE_BUILD_TYPE}" bigdata_abi_config)
set(bigdata_abi_flags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${bigdata_abi_config}}")
get_directory_property(bigdata_abi_definitions COMPILE_DEFINITIONS)
string(APPEND bigdata_abi_flags " ${bigdata_abi_definitions}")

set(BIGDATA_ABI_DEBUG_RUNTIME 0)
if(MSVC)
    if(DEFINED CMAKE_MSVC_RUNTIME_LIBRARY)
        set(bigdata_abi_runtime "${CMAKE_MSVC_RUNTIME_LIBRARY}")
    else()
        set(bigdata_abi_runtime "MultiThreaded$<$<CONFIG:Debug>:Debug>DLL")
    endif()
    if(bigdata_abi_config STREQUAL "DEBUG")
        string(REPLACE "$<$<CONFIG:Debug>:Debug>" "Debug" bigdata_abi_runtime "${bigdata_abi_runtime}")
    else()
        string(REPLACE "$<$<CONFIG:Debug>:Debug>" "" bigdata_abi_runtime "${bigdata_abi_runtime}")
    endif()
    if(bigdata_abi_runtime MATCHES "Debug" OR bigdata_abi_flags MATCHES "[-/]D *_DEBUG([ =]|$)")
        set(BIGDATA_ABI_DEBUG_RUNTIME 1)
    endif()
endif()
if(bigdata_abi_flags MATCHES "[-/]D *_ITERATOR_DEBUG_LEVEL=([0-2])")
    set(BIGDATA_ABI_IDL ${CMAKE_MATCH_1})
elseif(BIGDATA_ABI_DEBUG_RUNTIME)
    set(BIGDATA_ABI_IDL 2)
else()
    set(BIGDATA_ABI_IDL 0)
endif()
if(bigdata_abi_flags MATCHES "-D *_GLIBCXX_DEBUG([ =]|$)")
    set(BIGDATA_ABI_GLIBCXX_DEBUG 1)
else()
    set(BIGDATA_ABI_GLIBCXX_DEBUG 0)
endif()

if(BIGDATA_ABI_DEBUG_RUNTIME)
    set(BIGDATA_SETTINGS_HEADER BigdataOvexWrapperSettingsd.h)
else()
    set(BIGDATA_SETTINGS_HEADER BigdataOvexWrapperSettings.h)
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/BigdataOvexWrapperSettings.h.in
    ${PROJECT_BINARY_DIR}/generated/${BIGDATA_SETTINGS_HEADER} @ONLY)

if(MSVC)
    add_library(bigdata_runtime_records OBJECT ${PROJECT_SOURCE_DIR}/cmake/windows/RuntimeRecords.cpp)
    add_dependencies(BigdataOvexWrapper bigdata_runtime_records)
    # The linker writes the import library anew on each link of the DLL. The object is added from
    # the library's own folder, so that its member is named without a folder.
    add_custom_command(TARGET BigdataOvexWrapper POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_OBJECTS:bigdata_runtime_records>
            BigdataOvexWrapperRuntimeRecords.obj
        COMMAND ${CMAKE_AR} /nologo /out:$<TARGET_LINKER_FILE_NAME:BigdataOvexWrapper>
            $<TARGET_LINKER_FILE_NAME:BigdataOvexWrapper> BigdataOvexWrapperRuntimeRecords.obj
        WORKING_DIRECTORY $<TARGET_LINKER_FILE_DIR:BigdataOvexWrapper>
        VERBATIM)
endif()
