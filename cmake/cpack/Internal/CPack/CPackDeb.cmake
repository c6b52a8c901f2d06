# CPack's own Debian script (found first through CMAKE_MODULE_PATH, set in cmake/CPackProject.cmake),
# with one change: CPack writes postinst and postrm scripts that call ldconfig for a package with
# shared libraries in the loader's path, which dpkg's ldconfig trigger has replaced. Our library
# packages activate that trigger in their control file "triggers" and have no maintainer scripts.
include(${CMAKE_ROOT}/Modules/Internal/CPack/CPackDeb.cmake)
set(GEN_CPACK_DEBIAN_GENERATE_POSTINST 0)
set(GEN_CPACK_DEBIAN_GENERATE_POSTRM 0)
