# Packages of the install components (cpack -G DEB or cpack -G ZIP in the build folder).
#
# Debian: one package per component (names in Debian.cmake), installed under /usr with the
# libraries in the multiarch folder, stripped, with no debug symbol packages. dpkg-shlibdeps gives
# the dependencies on system libraries; those between the project's own packages are exact
# versions (CPack's component dependencies).
#
# Windows: two ZIPs, named by ABI (mingw, or msvc when built with the Microsoft toolchain):
#   BigdataOvexWrapper-<version>-win64-<abi>-sdk.zip  what a host team ships and builds against:
#       the DLL (MinGW: with the compiler runtime DLLs it needs), its import library, headers,
#       CMake and pkg-config files, example config, schemas, licence, README.txt;
#   BigdataOvexWrapper-<version>-win64-<abi>-dev.zip  for working without the platform: the
#       stand-in DLLs with their import libraries, headers and CMake targets, and bigdata-host.exe;
#       an addition to the SDK ZIP, whose licence files cover its binaries too;
#   BigdataOvexWrapper-<version>-win64-msvc-symbols.zip  (Microsoft ABI, in a configuration that
#       links with debug information: the msvc preset's RelWithDebInfo) the DLL's PDB, for
#       symbolising the crash dumps of the released DLL. A ZIP of its own, kept with the release
#       and never shipped to users: neither host teams who only build against the SDK nor those
#       who work with the stand-ins need it, and it is larger than the DLL.
# All unpack into one folder (no top-level folder of their own), and no file is in two of them.
set(CPACK_PACKAGE_NAME BigdataOvexWrapper)
set(CPACK_PACKAGE_VENDOR "BigdataOvexWrapper developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_STRIP_FILES ON)

if(WIN32)
    if(MSVC)
        set(bigdata_abi msvc)
    else()
        set(bigdata_abi mingw)
    endif()
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
        "Reports analytics events of host applications to the platform's event service")
    set(CPACK_SYSTEM_NAME win64-${bigdata_abi})
    set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
    string(TOLOWER "${BIGDATA_STANDINS}" bigdata_standin_components)
    set(CPACK_COMPONENTS_ALL library development ${bigdata_standin_components} standins)
    if(TARGET bigdata-host)
        list(APPEND CPACK_COMPONENTS_ALL tool)
    endif()
    string(TOUPPER "${CMAKE_BUILD_TYPE}" bigdata_config)
    if(MSVC AND CMAKE_SHARED_LINKER_FLAGS_${bigdata_config} MATCHES "[-/][Dd][Ee][Bb][Uu][Gg]")
        install(FILES $<TARGET_PDB_FILE:BigdataOvexWrapper> DESTINATION ${CMAKE_INSTALL_BINDIR}
            COMPONENT symbols EXCLUDE_FROM_ALL)
        list(APPEND CPACK_COMPONENTS_ALL symbols)
    endif()
    foreach(component IN LISTS CPACK_COMPONENTS_ALL)
        string(TOUPPER ${component} upper)
        if(component MATCHES "^(library|development)$")
            set(CPACK_COMPONENT_${upper}_GROUP sdk)
        elseif(component STREQUAL symbols)
            set(CPACK_COMPONENT_${upper}_GROUP symbols)
        else()
            set(CPACK_COMPONENT_${upper}_GROUP dev)
        endif()
    endforeach()
    include(CPack)
    return()
endif()

# Debian. Each package's description starts with its own summary line (so no
# CPACK_PACKAGE_DESCRIPTION_SUMMARY, which CPack would put before it).
set(CPACK_GENERATOR DEB)
configure_file(${PROJECT_SOURCE_DIR}/cmake/CPackProject.cmake.in
    ${PROJECT_BINARY_DIR}/CPackProject.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackProject.cmake)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "${BIGDATA_PACKAGE_CONTACT}")
set(CPACK_COMPONENTS_ALL ${BIGDATA_DEBIAN_COMPONENTS})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The project's own libraries, which no installed package provides, are found in the build; their
# packages are named by the component dependencies below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/bin)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
foreach(component package IN ZIP_LISTS BIGDATA_DEBIAN_COMPONENTS BIGDATA_DEBIAN_PACKAGES)
    string(TOUPPER ${component} upper)
    set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${package})
endforeach()

string(TOLOWER "${BIGDATA_STANDINS}" bigdata_standin_components)
set(CPACK_COMPONENT_LIBRARY_DEPENDS config ${bigdata_standin_components})
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS library)
set(CPACK_COMPONENT_STANDINS_DEPENDS development ${bigdata_standin_components})
set(CPACK_COMPONENT_TOOL_DEPENDS config ${bigdata_standin_components})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_STANDINS_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_CONFIG_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION utils)
# The shared libraries tell ldconfig; the config package marks its files in /etc as conffiles.
foreach(component IN ITEMS library ${bigdata_standin_components})
    string(TOUPPER ${component} upper)
    set(CPACK_DEBIAN_${upper}_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/triggers)
endforeach()
set(CPACK_DEBIAN_CONFIG_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/conffiles)

set(bigdata_about "BigdataOvexWrapper is a library through which host applications report\n\
analytics events to the platform's event service: BI events (an event id\n\
with argument values) and log messages, translated through two XML files\n\
into the service's records. It also tells a host which channels an event\n\
may or must use.")
set(bigdata_standin_about "The stand-ins replace the platform libraries that BigdataOvexWrapper\n\
calls, for working and testing without the platform. They carry the\n\
platform libraries' names, so they must not be installed where the real\n\
platform is.")
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "library reporting host applications' analytics events\n\
${bigdata_about}\n.\nThis package holds the shared library.")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "BigdataOvexWrapper development files\n\
${bigdata_about}\n.\n\
This package holds the headers, the CMake package, the pkg-config file,\n\
the config files' XML Schemas and an example config.")
set(CPACK_DEBIAN_CONFIG_DESCRIPTION "BigdataOvexWrapper config files\n\
${bigdata_about}\n.\n\
This package holds the report map and the event catalogue in\n\
/etc/BigdataOvexWrapper/config, as an example to edit, and links the\n\
folder where the library looks for them to it.")
# Each stand-in's summary and what its package holds are given where it is defined.
foreach(standin IN LISTS BIGDATA_STANDINS)
    string(TOUPPER ${standin} upper)
    get_target_property(summary ${standin} BIGDATA_PACKAGE_SUMMARY)
    get_target_property(about ${standin} BIGDATA_PACKAGE_ABOUT)
    set(CPACK_DEBIAN_${upper}_DESCRIPTION "${summary}\n${bigdata_standin_about}\n.\n${about}")
endforeach()
set(CPACK_DEBIAN_STANDINS_DESCRIPTION "development files of the platform stand-ins\n\
${bigdata_standin_about}\n.\n\
This package holds their headers, control headers, CMake targets and\n\
pkg-config file.")
set(CPACK_DEBIAN_TOOL_DESCRIPTION "BigdataOvexWrapper command-line host\n\
${bigdata_about}\n.\n\
This package holds bigdata-host, which calls the library's operations\n\
from the command line, shows every log line and record, and checks\n\
config files.")

include(CPack)
