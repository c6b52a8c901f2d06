# CLI11 for a cross target: the header-only library from the build machine's headers, linked
# into a folder of their own (see Findnlohmann_json.cmake).
find_path(BIGDATA_CLI11_HEADERS CLI/CLI.hpp
    PATHS /usr/include /usr/local/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(BIGDATA_CLI11_HEADERS)
    file(STRINGS ${BIGDATA_CLI11_HEADERS}/CLI/Version.hpp _bigdata_cli11_version
        REGEX "#define CLI11_VERSION \"[0-9.]+\"")
    string(REGEX REPLACE ".*\"([0-9.]+)\".*" "\\1" CLI11_VERSION "${_bigdata_cli11_version}")
endif()
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(CLI11
    REQUIRED_VARS BIGDATA_CLI11_HEADERS
    VERSION_VAR CLI11_VERSION)
if(CLI11_FOUND AND NOT TARGET CLI11::CLI11)
    set(_bigdata_stage ${CMAKE_BINARY_DIR}/cross-include/cli11)
    file(MAKE_DIRECTORY ${_bigdata_stage})
    if(NOT EXISTS ${_bigdata_stage}/CLI)
        file(CREATE_LINK ${BIGDATA_CLI11_HEADERS}/CLI ${_bigdata_stage}/CLI SYMBOLIC)
    endif()
    add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
    set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_bigdata_stage})
endif()
