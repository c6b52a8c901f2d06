# Sanitizer and fuzzing instrumentation for every target of the project.
#
#   BIGDATA_SANITIZE       comma-separated sanitizers, such as "address,undefined" or "thread";
#                          empty (the default) builds without any.
#   BIGDATA_BUILD_FUZZERS  builds the libFuzzer targets in fuzz/ (clang only) and instruments the
#                          whole project for coverage-guided fuzzing.
#
# Include this before the first target is created: the flags go to every target that follows.
set(BIGDATA_SANITIZE "" CACHE STRING "Sanitizers for every target (address,undefined | thread)")
option(BIGDATA_BUILD_FUZZERS "Build the libFuzzer targets (clang only)" OFF)

if(BIGDATA_SANITIZE)
    if(MSVC)
        message(FATAL_ERROR "BIGDATA_SANITIZE is supported with GCC and clang only")
    endif()
    string(REPLACE "," ";" _bigdata_sanitizers "${BIGDATA_SANITIZE}")
    foreach(_sanitizer IN LISTS _bigdata_sanitizers)
        if(NOT _sanitizer MATCHES "^(address|undefined|thread|leak)$")
            message(FATAL_ERROR "BIGDATA_SANITIZE: unknown sanitizer '${_sanitizer}'")
        endif()
    endforeach()
    if("thread" IN_LIST _bigdata_sanitizers AND
       ("address" IN_LIST _bigdata_sanitizers OR "leak" IN_LIST _bigdata_sanitizers))
        message(FATAL_ERROR "BIGDATA_SANITIZE: thread cannot be combined with address or leak")
    endif()
    # Every report stops the program: a finding must fail the test that made it.
    add_compile_options(-fsanitize=${BIGDATA_SANITIZE} -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${BIGDATA_SANITIZE})
    message(STATUS "Sanitizers: ${BIGDATA_SANITIZE}")
endif()

if(BIGDATA_BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "BIGDATA_BUILD_FUZZERS needs clang (libFuzzer)")
    endif()
    # Coverage feedback from the product and the stand-ins, not only from the fuzz targets.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
