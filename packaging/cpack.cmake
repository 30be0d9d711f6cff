# CPack: `cpack -G DEB` in a Linux build, `cpack -G ZIP` in the Windows cross build
# (scripts/package.sh runs both).
set(TINTFLUX_PACKAGE_MAINTAINER "The tintflux authors <tintflux@example.org>"
    CACHE STRING "The Debian package's Maintainer field: a name and an e-mail address")

set(CPACK_PACKAGE_NAME tintflux)
set(CPACK_PACKAGE_VENDOR "The tintflux authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer of procedural, colour-cycling pictures")
# Debian shows the description as it stands: lines of at most 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "tintflux opens one small window with a 320x240 picture drawn from one of 44"
  "numbered patterns in integer arithmetic, and paints it through a palette of"
  "three sine humps that rotates every 10 ms, so that its colours flow. Any"
  "character key shows the next pattern with a fresh palette and saves it as an"
  "8-bit BMP file."
  "tintflux-render writes the same pictures without a window.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/reproducible_staging.cmake)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME tintflux-${PROJECT_VERSION}-win32)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  # Everything `cmake --install` puts in place except the bare licence, and Debian's own files.
  set(CPACK_INSTALL_CMAKE_PROJECTS
      "${CMAKE_BINARY_DIR};tintflux;Unspecified;/"
      "${CMAKE_BINARY_DIR};tintflux;debian;/")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TINTFLUX_PACKAGE_MAINTAINER})
  set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
