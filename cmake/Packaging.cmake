# The Debian package: `cpack -G DEB` in a build folder makes it from the
# install rules (the program, its desktop entry, its icons, its AppStream
# metainfo, its manual page, and the copyright file and changelog that a
# Debian package carries).
include(GNUInstallDirs)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tempolix.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        RENAME org.tempolix.Tempolix.metainfo.xml)

# A package for each Debian release, built on it: the libraries it links
# have other package names from one release to the next (libzip4 or libzip5),
# and dpkg-shlibdeps takes them from the build. The revision names the
# release, tempolix_1.0.0-1~deb13_amd64.deb, so that a user picks the right
# file; "~" sorts it before a plain "-1", and each release's before the next.
cmake_host_system_information(RESULT tempolix_os_id QUERY DISTRIB_ID)
cmake_host_system_information(RESULT tempolix_os_version QUERY DISTRIB_VERSION_ID)
if(tempolix_os_id STREQUAL "debian" AND tempolix_os_version MATCHES "^[0-9]+$")
    set(CPACK_DEBIAN_PACKAGE_RELEASE "1~deb${tempolix_os_version}")
else()
    set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
endif()
set(tempolix_package_version "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")

# A package with a revision carries its changelog as changelog.Debian, its
# newest entry naming the package's version.
set(tempolix_packaging_dir ${PROJECT_BINARY_DIR}/packaging)
file(READ ${PROJECT_SOURCE_DIR}/packaging/changelog tempolix_changelog)
string(REGEX REPLACE "^tempolix \\([^)]*\\)" "tempolix (${tempolix_package_version})"
       tempolix_changelog "${tempolix_changelog}")
file(CONFIGURE OUTPUT ${tempolix_packaging_dir}/changelog.Debian CONTENT "${tempolix_changelog}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)

# Manual page and changelog go in compressed, without a time stamp in the
# gzip header, so that the package does not change from build to build.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(tempolix_compressed)
foreach(source ${PROJECT_SOURCE_DIR}/packaging/tempolix.1 ${tempolix_packaging_dir}/changelog.Debian)
    get_filename_component(name ${source} NAME)
    set(output ${tempolix_packaging_dir}/${name}.gz)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${tempolix_packaging_dir}
        COMMAND ${GZIP_PROGRAM} -9 -n -c ${source} > ${output}
        DEPENDS ${source}
        VERBATIM)
    list(APPEND tempolix_compressed ${output})
endforeach()
add_custom_target(tempolix_package_docs ALL DEPENDS ${tempolix_compressed})
install(FILES ${tempolix_packaging_dir}/tempolix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${tempolix_packaging_dir}/changelog.Debian.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME tempolix)
set(CPACK_PACKAGE_VENDOR "Tempolix")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "clock-time arithmetic to the millisecond")
# CPack puts the summary above this as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tempolix is a small window for race timekeepers and anyone who subtracts
times. Type a departure and an arrival and the net time appears; or choose
which of the three is computed, type the other two, and the third follows
at once, by keyboard alone.

Departure and arrival are typed as digits only and shown to the thousandth
of a second; the separators go in as you type. The net time is typed in a
short form such as 1:05.25 and shown to the hundredth. The window's
captions are in French.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://tempolix.org")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tempolix developers <dev@tempolix.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The Qt libraries the program links, found by dpkg-shlibdeps. libqt6gui6
# brings the X11 platform plugin (xcb) with it; nothing more is needed to
# show the window.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Wayland platform plugin, so that a Wayland session shows the window
# natively instead of through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
include(CPack)
