# Install rules and the CMake package: a host's find_package(BigdataOvexWrapper) gives the target
# BigdataOvexWrapper::BigdataOvexWrapper (and the stand-ins under the same namespace).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(BIGDATA_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/BigdataOvexWrapper)
set(BIGDATA_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/BigdataOvexWrapper)
set(BIGDATA_LIBRARY_TARGETS BigdataOvexWrapper Loglet KtFileUtil Zerel Prodfit)

# Installed binaries find the project's libraries beside themselves (libraries) or in the library
# folder (the tool), wherever the prefix is.
if(APPLE)
    set(bigdata_origin @loader_path)
else()
    set(bigdata_origin $ORIGIN)
endif()
if(NOT WIN32)
    file(RELATIVE_PATH bigdata_bin_to_lib
        ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR})
    set_target_properties(${BIGDATA_LIBRARY_TARGETS} PROPERTIES INSTALL_RPATH ${bigdata_origin})
    if(TARGET bigdata-host)
        set_target_properties(bigdata-host PROPERTIES
            INSTALL_RPATH ${bigdata_origin}/${bigdata_bin_to_lib})
    endif()
endif()

install(TARGETS ${BIGDATA_LIBRARY_TARGETS}
    EXPORT BigdataOvexWrapperTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
if(TARGET bigdata-host)
    install(TARGETS bigdata-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The exported classes, the platform declarations they and the hosts use, the stand-ins' control
# headers and the generated export headers, all in one folder (port/ kept as a subfolder).
install(FILES
    include/BigDataXMLReader.h
    include/BigdataMapUtil.h
    include/BigdataReportRouter.h
    include/EventInfo.h
    include/GetEventParamName.h
    include/LogInfo.h
    include/NuBiDataReportWrapper.h
    include/NuServerEventClassFactory.h
    include/ReportInfo.h
    include/StollS.h
    include/UploadChannel.h
    include/ZerelDataReportWrapper.h
    platform/FileInfo.h
    platform/JsonSdk.h
    platform/KtLogger.h
    platform/KtXml.h
    platform/TvaSoftShelf.h
    platform/Zerel.h
    standins/ktfileutil/FileUtilControl.h
    standins/ktfileutil/XmlInspect.h
    standins/loglet/LogletControl.h
    standins/prodfit/ProdfitControl.h
    standins/zerel/ZerelControl.h
    ${PROJECT_BINARY_DIR}/generated/BigdataOvexWrapperExport.h
    ${PROJECT_BINARY_DIR}/generated/KtFileUtilExport.h
    ${PROJECT_BINARY_DIR}/generated/KtXmlParser.h
    ${PROJECT_BINARY_DIR}/generated/LogletExport.h
    ${PROJECT_BINARY_DIR}/generated/ProdfitExport.h
    ${PROJECT_BINARY_DIR}/generated/ZerelExport.h
    DESTINATION ${BIGDATA_INSTALL_INCLUDEDIR})
install(FILES platform/port/SrwLock.h DESTINATION ${BIGDATA_INSTALL_INCLUDEDIR}/port)

install(EXPORT BigdataOvexWrapperTargets
    NAMESPACE BigdataOvexWrapper::
    DESTINATION ${BIGDATA_INSTALL_CMAKEDIR})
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
    DESTINATION ${BIGDATA_INSTALL_CMAKEDIR})
