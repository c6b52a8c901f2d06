# Packages of the install components: on Linux one Debian package per component
# (bigdataovexwrapper, bigdataovexwrapper-standins, bigdataovexwrapper-tool), on Windows one ZIP
# of what the default install holds (the DLL with the MinGW runtime it needs, headers, CMake and
# pkg-config files, example config, licence).
#
#   cpack --config <build>/CPackConfig.cmake -G DEB     (or -G ZIP)
set(CPACK_PACKAGE_NAME BigdataOvexWrapper)
set(CPACK_PACKAGE_VENDOR "BigdataOvexWrapper developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Reports analytics events of host applications to the platform's event service")
set(CPACK_PACKAGE_CONTACT "BigdataOvexWrapper developers <bigdata-ovex-wrapper@localhost>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_STRIP_FILES OFF)

set(CPACK_COMPONENTS_ALL library standins tool)
set(CPACK_COMPONENT_LIBRARY_DISPLAY_NAME "Library, headers, CMake and pkg-config files")
set(CPACK_COMPONENT_STANDINS_DISPLAY_NAME "Stand-ins for the platform libraries")
set(CPACK_COMPONENT_TOOL_DISPLAY_NAME "Host tool bigdata-host")
set(CPACK_COMPONENT_TOOL_DEPENDS standins)
if(BIGDATA_INSTALL_STANDINS)
    # Without a real platform the library needs the stand-ins to load.
    set(CPACK_COMPONENT_LIBRARY_DEPENDS standins)
endif()

# Debian: the library component is the package of the project's own name.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
foreach(component package IN ZIP_LISTS bigdata_components bigdata_packages)
    string(TOUPPER ${component} upper)
    set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${package})
endforeach()
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
set(CPACK_DEBIAN_STANDINS_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libtinyxml2-9")
set(CPACK_DEBIAN_TOOL_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")

# Windows: one archive, components merged.
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_SYSTEM_NAME win64)
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()

include(CPack)
