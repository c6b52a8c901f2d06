# One place that sets the compiler warnings for every target of the project.
#
# MSVC (and clang-cl): /W4 and standard conformance. C4251 ("needs to have dll-interface") fires
# for every standard-library member of an exported class; hosts and the DLL are built with one
# compiler and one runtime, which is the case that warning guards against, so it is off. clang-cl
# also takes the GCC-style warnings of the other builds.
function(bigdata_set_warnings target)
    if(MSVC AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        target_compile_options(${target} PRIVATE /W4 /permissive- /wd4251
            -Wpedantic -Wshadow -Wnon-virtual-dtor)
    elseif(MSVC)
        target_compile_options(${target} PRIVATE /W4 /permissive- /wd4251)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
    endif()
endfunction()

# Clang checks the locking annotations (port/ThreadAnnotations.h) of every target configured
# after this point; any warning then fails the build.
option(BIGDATA_THREAD_SAFETY_ANALYSIS "Check lock annotations with clang; warnings are errors" OFF)
if(BIGDATA_THREAD_SAFETY_ANALYSIS)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "BIGDATA_THREAD_SAFETY_ANALYSIS needs clang, not ${CMAKE_CXX_COMPILER_ID}")
    endif()
    add_compile_options(-Wthread-safety -Wthread-safety-beta -Werror)
endif()
