# nlohmann-json for a cross target: the header-only library from the build machine's headers.
# The headers are linked into a folder of their own, so that the build machine's other headers
# (its C library) never come into the target's include path.
find_path(BIGDATA_NLOHMANN_JSON_HEADERS nlohmann/json.hpp
    PATHS /usr/include /usr/local/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(BIGDATA_NLOHMANN_JSON_HEADERS)
    # The version macros moved from json.hpp to detail/abi_macros.hpp in 3.11.
    foreach(_bigdata_file json.hpp detail/abi_macros.hpp)
        if(NOT nlohmann_json_VERSION AND EXISTS ${BIGDATA_NLOHMANN_JSON_HEADERS}/nlohmann/${_bigdata_file})
            file(STRINGS ${BIGDATA_NLOHMANN_JSON_HEADERS}/nlohmann/${_bigdata_file} _bigdata_lines
                REGEX "#define NLOHMANN_JSON_VERSION_(MAJOR|MINOR|PATCH) +[0-9]+")
            if(_bigdata_lines MATCHES "MAJOR +([0-9]+).*MINOR +([0-9]+).*PATCH +([0-9]+)")
                set(nlohmann_json_VERSION
                    "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}")
            endif()
        endif()
    endforeach()
endif()
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(nlohmann_json
    REQUIRED_VARS BIGDATA_NLOHMANN_JSON_HEADERS
    VERSION_VAR nlohmann_json_VERSION)
if(nlohmann_json_FOUND AND NOT TARGET nlohmann_json::nlohmann_json)
    set(_bigdata_stage ${CMAKE_BINARY_DIR}/cross-include/nlohmann_json)
    file(MAKE_DIRECTORY ${_bigdata_stage})
    if(NOT EXISTS ${_bigdata_stage}/nlohmann)
        file(CREATE_LINK ${BIGDATA_NLOHMANN_JSON_HEADERS}/nlohmann ${_bigdata_stage}/nlohmann
            SYMBOLIC)
    endif()
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
    set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES ${_bigdata_stage})
endif()
