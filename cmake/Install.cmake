# Install rules, the CMake package, the pkg-config file and CPack, in three components:
#
#   library   (the default) libBigdataOvexWrapper / BigdataOvexWrapper.dll, its public headers in
#             include/BigdataOvexWrapper/ (with the port/ declarations they include), the CMake
#             package, the pkg-config file, the example config in share/BigdataOvexWrapper/ and
#             the licence;
#   standins  our stand-ins for the platform libraries (Loglet, KtFileUtil, Zerel, Prodfit), their
#             declarations and control headers in include/BigdataOvexWrapper/platform/, and their
#             CMake targets BigdataOvexWrapper::Loglet, ...;
#   tool      bin/bigdata-host.
#
# BIGDATA_INSTALL_STANDINS: the stand-ins carry the real platform libraries' names, so where the
# real platform exists (Windows) a deployment must not ship them: there they are installed only
# when asked for (cmake --install ... --component standins). Elsewhere no real platform exists
# and they are installed by default.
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
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME library)
set(bigdata_components library standins tool)
set(bigdata_packages bigdataovexwrapper bigdataovexwrapper-standins bigdataovexwrapper-tool)

set(BIGDATA_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/BigdataOvexWrapper)
set(BIGDATA_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/BigdataOvexWrapper)
set(BIGDATA_STANDIN_TARGETS Loglet KtFileUtil Zerel Prodfit)

# Installed binaries find the project's libraries beside themselves (libraries) or in the library
# folder (the tool), wherever the prefix is.
if(APPLE)
    set(bigdata_origin @loader_path)
else()
    set(bigdata_origin $ORIGIN)
endif()
if(NOT WIN32)
    set_target_properties(BigdataOvexWrapper ${BIGDATA_STANDIN_TARGETS} PROPERTIES
        INSTALL_RPATH ${bigdata_origin})
    if(TARGET bigdata-host)
        set_target_properties(bigdata-host PROPERTIES
            INSTALL_RPATH ${bigdata_origin}/${BIGDATA_BIN_TO_LIB})
    endif()
endif()

# The library component.
install(TARGETS BigdataOvexWrapper
    EXPORT BigdataOvexWrapperTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT library
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library NAMELINK_COMPONENT library
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library)
install(FILES
    include/BigdataOvexWrapper/BigdataMapUtil.h
    include/BigdataOvexWrapper/BigdataReportRouter.h
    include/BigdataOvexWrapper/LogInfo.h
    include/BigdataOvexWrapper/NuBiDataReportWrapper.h
    include/BigdataOvexWrapper/ReportInfo.h
    include/BigdataOvexWrapper/UploadChannel.h
    include/BigdataOvexWrapper/ZerelDataReportWrapper.h
    ${PROJECT_BINARY_DIR}/generated/BigdataOvexWrapperExport.h
    DESTINATION ${BIGDATA_INSTALL_INCLUDEDIR} COMPONENT library)
# BigdataMapUtil.h holds the map's locks by value.
install(FILES platform/port/SrwLock.h platform/port/ThreadAnnotations.h platform/port/TicketMutex.h
    DESTINATION ${BIGDATA_INSTALL_INCLUDEDIR}/port COMPONENT library)
install(FILES examples/config/bigdata_map.xml examples/config/bigdata_event_id.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/BigdataOvexWrapper/config COMPONENT library)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/BigdataOvexWrapper
    COMPONENT library)
if(NOT WIN32)
    # Each Debian package states its licence in its own copyright file.
    foreach(component package IN ZIP_LISTS bigdata_components bigdata_packages)
        install(FILES LICENSE RENAME copyright
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
    endforeach()
endif()

install(EXPORT BigdataOvexWrapperTargets
    NAMESPACE BigdataOvexWrapper::
    DESTINATION ${BIGDATA_INSTALL_CMAKEDIR} COMPONENT library)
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
    DESTINATION ${BIGDATA_INSTALL_CMAKEDIR} COMPONENT library)

# pkg-config: relative to the file's own folder, so that the package may move.
set(bigdata_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH bigdata_pc_to_prefix /prefix/${bigdata_pc_dir} /prefix)
string(REGEX REPLACE "/$" "" bigdata_pc_to_prefix "${bigdata_pc_to_prefix}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/BigdataOvexWrapper.pc.in
    ${PROJECT_BINARY_DIR}/BigdataOvexWrapper.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/BigdataOvexWrapper.pc
    DESTINATION ${bigdata_pc_dir} COMPONENT library)

if(MINGW)
    # The compiler runtime the DLL needs, beside it (found in MinGW.cmake).
    install(FILES ${BIGDATA_MINGW_RUNTIME}
        DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT library)
endif()

# The stand-ins component.
install(TARGETS ${BIGDATA_STANDIN_TARGETS}
    EXPORT BigdataOvexWrapperStandinsTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT standins ${bigdata_standins_all}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT standins ${bigdata_standins_all}
        NAMELINK_COMPONENT standins
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT standins ${bigdata_standins_all})
install(FILES
    platform/FileInfo.h
    platform/JsonSdk.h
    platform/KtLogger.h
    platform/KtXml.h
    platform/TvaSoftShelf.h
    platform/Zerel.h
    standins/ktfileutil/FileUtilControl.h
    standins/loglet/LogletControl.h
    standins/prodfit/ProdfitControl.h
    standins/zerel/ZerelControl.h
    ${PROJECT_BINARY_DIR}/generated/BigdataOvexWrapperExport.h
    ${PROJECT_BINARY_DIR}/generated/KtFileUtilExport.h
    ${PROJECT_BINARY_DIR}/generated/KtXmlParser.h
    ${PROJECT_BINARY_DIR}/generated/LogletExport.h
    ${PROJECT_BINARY_DIR}/generated/ProdfitExport.h
    ${PROJECT_BINARY_DIR}/generated/ZerelExport.h
    DESTINATION ${BIGDATA_INSTALL_INCLUDEDIR}/platform
    COMPONENT standins ${bigdata_standins_all})
install(EXPORT BigdataOvexWrapperStandinsTargets
    NAMESPACE BigdataOvexWrapper::
    DESTINATION ${BIGDATA_INSTALL_CMAKEDIR} COMPONENT standins ${bigdata_standins_all})

# The tool component.
if(TARGET bigdata-host)
    install(TARGETS bigdata-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tool)
endif()

include(${PROJECT_SOURCE_DIR}/cmake/CPack.cmake)
