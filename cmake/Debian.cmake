# What the Debian packages need beyond the install rules (included from Install.cmake, not on
# Windows): the config home, and each package's copyright file, changelog and manual page.
#
# The config: the library reads config/ beside itself, and a Debian user edits files under /etc.
# The config component (package bigdataovexwrapper-config) ships the example files as conffiles
# in /etc/BigdataOvexWrapper/config/ and the link <libdir>/config pointing there. It belongs to
# no plain install (cmake --install writes nothing outside its prefix).
set(BIGDATA_DEBIAN_CONFIG_DIR /etc/BigdataOvexWrapper/config)
install(FILES examples/config/bigdata_map.xml examples/config/bigdata_event_id.xml
    DESTINATION ${BIGDATA_DEBIAN_CONFIG_DIR} COMPONENT config EXCLUDE_FROM_ALL)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/debian)
file(CREATE_LINK ${BIGDATA_DEBIAN_CONFIG_DIR} ${PROJECT_BINARY_DIR}/debian/config SYMBOLIC)
install(FILES ${PROJECT_BINARY_DIR}/debian/config
    DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT config EXCLUDE_FROM_ALL)

# Package names, by component; runtime libraries are named after their SONAME. Cached, for the
# packages stage to read.
set(components library development config)
set(packages libbigdataovexwrapper${PROJECT_VERSION_MAJOR} libbigdataovexwrapper-dev
    bigdataovexwrapper-config)
foreach(standin IN LISTS BIGDATA_STANDINS)
    string(TOLOWER ${standin} component)
    list(APPEND components ${component})
    list(APPEND packages lib${component}${PROJECT_VERSION_MAJOR})
endforeach()
list(APPEND components standins tool)
list(APPEND packages bigdataovexwrapper-standins-dev bigdataovexwrapper-tool)
set(BIGDATA_DEBIAN_COMPONENTS ${components} CACHE INTERNAL "Install components packed for Debian")
set(BIGDATA_DEBIAN_PACKAGES ${packages} CACHE INTERNAL "Their Debian packages, in that order")

set(BIGDATA_PACKAGE_CONTACT
    "BigdataOvexWrapper maintainers <maintainers@users.noreply.c-seed-aee3a81e.example>"
    CACHE STRING "Maintainer of the Debian packages")
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in
    ${PROJECT_BINARY_DIR}/debian/changelog @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${PROJECT_SOURCE_DIR}/docs/bigdata-host.1)
# Compressed as Debian wants them: gzip -9, no name or time stamp.
find_program(BIGDATA_GZIP gzip REQUIRED)
foreach(plain IN ITEMS ${PROJECT_BINARY_DIR}/debian/changelog ${PROJECT_SOURCE_DIR}/docs/bigdata-host.1)
    get_filename_component(name ${plain} NAME)
    execute_process(COMMAND ${BIGDATA_GZIP} -9nc ${plain}
        OUTPUT_FILE ${PROJECT_BINARY_DIR}/debian/${name}.gz COMMAND_ERROR_IS_FATAL ANY)
endforeach()

# Each package's own copyright file and changelog; a plain install has the licence once.
foreach(component package IN ZIP_LISTS BIGDATA_DEBIAN_COMPONENTS BIGDATA_DEBIAN_PACKAGES)
    install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright
        ${PROJECT_BINARY_DIR}/debian/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/debian/bigdata-host.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tool)
