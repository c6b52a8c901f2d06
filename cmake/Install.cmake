# Install rules, the CMake package, the pkg-config files and CPack. The install components:
#
#   library      libBigdataOvexWrapper.so.1 / BigdataOvexWrapper.dll (with the MinGW runtime DLLs
#                it needs);
#   development  its import library or .so link, the public headers in include/BigdataOvexWrapper/
#                (with the port/ declarations they include), the CMake package, the pkg-config
#                file, the schemas and the example config in share/BigdataOvexWrapper/, the licence;
#   config       (Debian packages only) the example config as conffiles in
#                /etc/BigdataOvexWrapper/config/, and the link <libdir>/config to that folder, which
#                is where the library looks;
#   one per stand-in (BIGDATA_STANDINS, standins/CMakeLists.txt), named as its folder
#                our stand-ins for the platform libraries, one shared library each;
#   standins     their import libraries or .so links, their declarations and control headers in
#                include/BigdataOvexWrapper/platform/, their CMake targets
#                BigdataOvexWrapper::<stand-in> and BigdataOvexWrapper-Standins.pc;
#   tool         bin/bigdata-host (on Debian with its manual page).
#
# Hosts include <BigdataOvexWrapper/...> only: every target's include folder is include/.
#
# BIGDATA_INSTALL_STANDINS: the stand-ins carry the real platform libraries' names, so where the
# real platform exists (Windows) a deployment must not ship them: there they are installed only
# when asked for (cmake --install ... --component NAME) and packed in the development ZIP only.
# Elsewhere no real platform exists and they are installed by default.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

if(WIN32)
    set(bigdata_standins_default OFF)
else()
    set(bigdata_standins_default ON)
endif()
option(BIGDATA_INSTALL_STANDINS "Install the platform stand-ins by default"
    ${bigdata_standins_default})
set(bigdata_standins_all)
if(NOT BIGDATA_INSTALL_STANDINS)
    set(bigdata_standins_all EXCLUDE_FROM_ALL)
endif()
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME development)

set(BIGDATA_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/BigdataOvexWrapper)
set(BIGDATA_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/BigdataOvexWrapper)
set(BIGDATA_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/BigdataOvexWrapper)
# The stand-ins' libraries as the pkg-config file names them.
list(TRANSFORM BIGDATA_STANDINS PREPEND -l OUTPUT_VARIABLE bigdata_standin_libs)
list(JOIN bigdata_standin_libs " " bigdata_standin_libs)

# Installed binaries find the project's libraries beside themselves (libraries) or in the library
# folder (the tool), wherever the prefix is.
if(APPLE)
    set(bigdata_origin @loader_path)
else()
    set(bigdata_origin $ORIGIN)
endif()
if(NOT WIN32)
    set_target_properties(BigdataOvexWrapper ${BIGDATA_STANDINS} PROPERTIES
        INSTALL_RPATH ${bigdata_origin})
    if(TARGET bigdata-host)
        set_target_properties(bigdata-host PROPERTIES
            INSTALL_RPATH ${bigdata_origin}/${BIGDATA_BIN_TO_LIB})
    endif()
endif()

# The library and its development files.
install(TARGETS BigdataOvexWrapper
    EXPORT BigdataOvexWrapperTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT library
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library NAMELINK_COMPONENT development
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
install(FILES
    include/BigdataOvexWrapper/BigdataMapUtil.h
    include/BigdataOvexWrapper/BigdataOvexWrapperAbi.h
    include/BigdataOvexWrapper/BigdataReportRouter.h
    include/BigdataOvexWrapper/LogInfo.h
    include/BigdataOvexWrapper/NuBiDataReportWrapper.h
    include/BigdataOvexWrapper/ReportInfo.h
    include/BigdataOvexWrapper/UploadChannel.h
    include/BigdataOvexWrapper/ZerelDataReportWrapper.h
    ${PROJECT_BINARY_DIR}/generated/BigdataOvexWrapperExport.h
    DESTINATION ${BIGDATA_INSTALL_INCLUDEDIR} COMPONENT development)
# The settings of the configuration installed (cmake/Abi.cmake).
if(CMAKE_CONFIGURATION_TYPES)
    install(FILES ${PROJECT_BINARY_DIR}/generated/${BIGDATA_SETTINGS_HEADER_DEBUG}
        DESTINATION ${BIGDATA_INSTALL_INCLUDEDIR} CONFIGURATIONS Debug COMPONENT development)
    install(FILES ${PROJECT_BINARY_DIR}/generated/${BIGDATA_SETTINGS_HEADER}
        DESTINATION ${BIGDATA_INSTALL_INCLUDEDIR} CONFIGURATIONS Release RelWithDebInfo MinSizeRel
        COMPONENT development)
else()
    install(FILES ${PROJECT_BINARY_DIR}/generated/${BIGDATA_SETTINGS_HEADER}
        DESTINATION ${BIGDATA_INSTALL_INCLUDEDIR} COMPONENT development)
endif()
# BigdataMapUtil.h holds the map's locks by value.
install(FILES platform/port/SrwLock.h platform/port/ThreadAnnotations.h platform/port/TicketMutex.h
    DESTINATION ${BIGDATA_INSTALL_INCLUDEDIR}/port COMPONENT development)
# The example config refers to the schemas as ../../schema/, which holds here as in the sources.
install(FILES examples/config/bigdata_map.xml examples/config/bigdata_event_id.xml
    DESTINATION ${BIGDATA_INSTALL_DATADIR}/examples/config COMPONENT development)
install(FILES schema/bigdata_map.xsd schema/bigdata_event_id.xsd
    DESTINATION ${BIGDATA_INSTALL_DATADIR}/schema COMPONENT development)
if(MINGW)
    # The compiler runtime the DLL needs, beside it (found in MinGW.cmake). Debian's copies carry
    # their debug information; a stripping install (the ZIPs) strips them as it strips our own.
    install(FILES ${BIGDATA_MINGW_RUNTIME}
        DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT library)
    foreach(dll IN LISTS BIGDATA_MINGW_RUNTIME)
        get_filename_component(name ${dll} NAME)
        install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\"
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${name}\"
        COMMAND_ERROR_IS_FATAL ANY)
endif()" COMPONENT library)
    endforeach()
endif()

install(EXPORT BigdataOvexWrapperTargets
    NAMESPACE BigdataOvexWrapper::
    DESTINATION ${BIGDATA_INSTALL_CMAKEDIR} COMPONENT development)
# The package stops a Debug host configuration on Microsoft's debug runtime that has no Debug DLL.
if(MSVC)
    set(BIGDATA_PACKAGE_MSVC_ABI TRUE)
else()
    set(BIGDATA_PACKAGE_MSVC_ABI FALSE)
endif()
configure_package_config_file(
    ${PROJECT_SOURCE_DIR}/cmake/BigdataOvexWrapperConfig.cmake.in
    ${PROJECT_BINARY_DIR}/BigdataOvexWrapperConfig.cmake
    INSTALL_DESTINATION ${BIGDATA_INSTALL_CMAKEDIR})
write_basic_package_version_file(
    ${PROJECT_BINARY_DIR}/BigdataOvexWrapperConfigVersion.cmake
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${PROJECT_BINARY_DIR}/BigdataOvexWrapperConfig.cmake
    ${PROJECT_BINARY_DIR}/BigdataOvexWrapperConfigVersion.cmake
    DESTINATION ${BIGDATA_INSTALL_CMAKEDIR} COMPONENT development)

# pkg-config: relative to the file's own folder, so that the package may move.
set(bigdata_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH bigdata_pc_to_prefix /prefix/${bigdata_pc_dir} /prefix)
string(REGEX REPLACE "/$" "" bigdata_pc_to_prefix "${bigdata_pc_to_prefix}")
foreach(pc BigdataOvexWrapper BigdataOvexWrapper-Standins)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/${pc}.pc.in ${PROJECT_BINARY_DIR}/${pc}.pc @ONLY)
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/BigdataOvexWrapper.pc
    DESTINATION ${bigdata_pc_dir} COMPONENT development)
install(FILES ${PROJECT_BINARY_DIR}/BigdataOvexWrapper-Standins.pc
    DESTINATION ${bigdata_pc_dir} COMPONENT standins ${bigdata_standins_all})

# The stand-ins, one component each, and their development files.
set(bigdata_standin_headers)
foreach(target IN LISTS BIGDATA_STANDINS)
    string(TOLOWER ${target} component)
    get_target_property(headers ${target} BIGDATA_HEADERS)
    list(APPEND bigdata_standin_headers ${headers})
    install(TARGETS ${target}
        EXPORT BigdataOvexWrapperStandinsTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${component} ${bigdata_standins_all}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${component} ${bigdata_standins_all}
            NAMELINK_COMPONENT standins
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT standins ${bigdata_standins_all})
endforeach()
install(FILES ${bigdata_standin_headers} ${PROJECT_BINARY_DIR}/generated/BigdataOvexWrapperExport.h
    DESTINATION ${BIGDATA_INSTALL_INCLUDEDIR}/platform
    COMPONENT standins ${bigdata_standins_all})
install(EXPORT BigdataOvexWrapperStandinsTargets
    NAMESPACE BigdataOvexWrapper::
    DESTINATION ${BIGDATA_INSTALL_CMAKEDIR} COMPONENT standins ${bigdata_standins_all})

# The tool.
if(TARGET bigdata-host)
    install(TARGETS bigdata-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tool)
endif()

if(WIN32)
    # Licence and a short guide at the top of each ZIP.
    install(FILES LICENSE DESTINATION . COMPONENT development)
    install(FILES cmake/windows/README-sdk.txt DESTINATION . RENAME README.txt
        COMPONENT development)
    install(FILES cmake/windows/README-dev.txt DESTINATION . RENAME README-dev.txt
        COMPONENT standins EXCLUDE_FROM_ALL)
    # The file utility stand-in holds tinyxml2 (standins/ktfileutil), which only the development
    # ZIP carries.
    install(FILES ${BIGDATA_TINYXML2}/LICENSE.txt DESTINATION . RENAME LICENSE-tinyxml2.txt
        COMPONENT standins ${bigdata_standins_all})
    if(BIGDATA_MSVC_SYSROOT)
        # The Microsoft-ABI binaries hold the STL's separately compiled parts (cmake/msvc), which
        # are plain Apache-2.0: the SDK ZIP carries its licence and notice, once for the
        # development ZIP's binaries too, which are unpacked into the same folder.
        foreach(file IN ITEMS LICENSE NOTICE)
            install(FILES ${BIGDATA_MSVC_STL}/${file}.txt DESTINATION .
                RENAME ${file}-microsoft-stl.txt COMPONENT library)
        endforeach()
    endif()
else()
    # The Debian packages carry it in their copyright files instead.
    install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/BigdataOvexWrapper
        COMPONENT licence)
    include(${PROJECT_SOURCE_DIR}/cmake/Debian.cmake)
endif()

include(${PROJECT_SOURCE_DIR}/cmake/CPack.cmake)
