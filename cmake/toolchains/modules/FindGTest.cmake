# GoogleTest and GoogleMock for a cross target, built from the sources that Debian's googletest
# package ships. Gives the targets GTest::gtest, GTest::gtest_main, GTest::gmock and
# GTest::gmock_main, as the installed package would.
if(TARGET GTest::gtest)
    set(GTest_FOUND TRUE)
    set(GTEST_FOUND TRUE)
    return()
endif()
set(BIGDATA_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for cross builds")
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(GTest REQUIRED_VARS BIGDATA_GTEST_SOURCE_DIR)
if(GTest_FOUND AND EXISTS ${BIGDATA_GTEST_SOURCE_DIR}/CMakeLists.txt)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    # GoogleTest's build asks for the thread library. FindThreads tries POSIX threads first,
    # which the Microsoft ABI has not ("pthread_create ... not found"), before it takes Win32
    # threads: asked quietly here, its checks are not repeated aloud there.
    find_package(Threads QUIET)
    add_subdirectory(${BIGDATA_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    set(GTEST_FOUND TRUE)
elseif(GTest_FIND_REQUIRED)
    message(FATAL_ERROR "GoogleTest sources not found in ${BIGDATA_GTEST_SOURCE_DIR}")
endif()
