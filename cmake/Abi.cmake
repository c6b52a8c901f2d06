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

# bigdata_abi_settings(CONFIG): writes the header of that configuration's settings and sets
# BIGDATA_SETTINGS_HEADER to its name.
function(bigdata_abi_settings config)
    string(TOUPPER "${config}" config)
    set(flags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${config}}")
    get_directory_property(definitions COMPILE_DEFINITIONS)
    string(APPEND flags " ${definitions}")

    set(debug_runtime 0)
    if(MSVC)
        if(DEFINED CMAKE_MSVC_RUNTIME_LIBRARY)
            set(runtime "${CMAKE_MSVC_RUNTIME_LIBRARY}")
        else()
            set(runtime "MultiThreaded$<$<CONFIG:Debug>:Debug>DLL")
        endif()
        if(config STREQUAL "DEBUG")
            string(REPLACE "$<$<CONFIG:Debug>:Debug>" "Debug" runtime "${runtime}")
        else()
            string(REPLACE "$<$<CONFIG:Debug>:Debug>" "" runtime "${runtime}")
        endif()
        if(runtime MATCHES "Debug" OR flags MATCHES "[-/]D *_DEBUG([ =]|$)")
            set(debug_runtime 1)
        endif()
    endif()
    if(flags MATCHES "[-/]D *_ITERATOR_DEBUG_LEVEL=([0-2])")
        set(BIGDATA_ABI_IDL ${CMAKE_MATCH_1})
    elseif(debug_runtime)
        set(BIGDATA_ABI_IDL 2)
    else()
        set(BIGDATA_ABI_IDL 0)
    endif()
    if(flags MATCHES "-D *_GLIBCXX_DEBUG([ =]|$)")
        set(BIGDATA_ABI_GLIBCXX_DEBUG 1)
    else()
        set(BIGDATA_ABI_GLIBCXX_DEBUG 0)
    endif()

    if(debug_runtime)
        set(header BigdataOvexWrapperSettingsd.h)
    else()
        set(header BigdataOvexWrapperSettings.h)
    endif()
    configure_file(${PROJECT_SOURCE_DIR}/cmake/BigdataOvexWrapperSettings.h.in
        ${PROJECT_BINARY_DIR}/generated/${header} @ONLY)
    set(BIGDATA_SETTINGS_HEADER ${header} PARENT_SCOPE)
endfunction()

# A multi-configuration build (Visual Studio) writes the headers of its Debug and Release
# configurations; install rules pick the one of the configuration installed.
if(CMAKE_CONFIGURATION_TYPES)
    bigdata_abi_settings(Debug)
    set(BIGDATA_SETTINGS_HEADER_DEBUG ${BIGDATA_SETTINGS_HEADER})
    bigdata_abi_settings(Release)
else()
    bigdata_abi_settings("${CMAKE_BUILD_TYPE}")
    set(BIGDATA_SETTINGS_HEADER_DEBUG ${BIGDATA_SETTINGS_HEADER})
endif()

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
