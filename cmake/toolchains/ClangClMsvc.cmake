# Settings of the Microsoft-ABI build (clang-cl-msvc.cmake) that must follow project().
#
# The toolchain file builds the sysroot (cmake/msvc) each time CMake configures; a change to its
# sources configures again, and every program and DLL is linked again when the sysroot's libraries
# change (the linker finds them by the names the objects ask for, which the build does not see).
file(GLOB_RECURSE _bigdata_sysroot_sources
    ${PROJECT_SOURCE_DIR}/cmake/msvc/crt/*
    ${PROJECT_SOURCE_DIR}/cmake/msvc/include/*)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${_bigdata_sysroot_sources}
    ${PROJECT_SOURCE_DIR}/cmake/msvc/CMakeLists.txt
    ${PROJECT_SOURCE_DIR}/cmake/msvc/implib.sh
    ${PROJECT_SOURCE_DIR}/cmake/msvc/oldnames.sh)

function(bigdata_msvc_link_depends directory)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
            set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
                ${BIGDATA_MSVC_SYSROOT}/lib/msvcrt.lib ${BIGDATA_MSVC_SYSROOT}/lib/msvcprt.lib)
        endif()
    endforeach()
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        bigdata_msvc_link_depends(${subdirectory})
    endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL bigdata_msvc_link_depends ${PROJECT_SOURCE_DIR})
