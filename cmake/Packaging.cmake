# The Debian package: `cpack -G DEB` in a build folder makes it from the
# install rules (the program, its desktop entry, its icon and its AppStream
# metainfo).
include(GNUInstallDirs)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tempolix.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        RENAME org.tempolix.Tempolix.metainfo.xml)

set(CPACK_PACKAGE_NAME tempolix)
set(CPACK_PACKAGE_VENDOR "Tempolix")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Clock-time arithmetic to the millisecond")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://tempolix.org")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tempolix developers <dev@tempolix.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The Qt libraries the program links, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The platform plugins that show the window on X11 and Wayland.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
include(CPack)
