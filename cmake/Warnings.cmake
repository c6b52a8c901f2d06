# One place that sets the compiler warnings for every target of the project.
#
# MSVC (and clang-cl): /W4 and standard conformance. C4251 ("needs to have dll-interface") fires
# for every standard-library member of an exported class; hosts and the DLL are built with one
# compiler and one runtime, which is the case that warning guards against, so it is off.
function(bigdata_set_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /permissive- /wd4251)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
    endif()
endfunction()
