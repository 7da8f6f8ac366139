# The Debian package: `cpack --config CPackConfig.cmake` in the build folder
# (scripts/package.sh) writes rhythmpads_<version>_<arch>.deb there, with the
# install rules of the whole project under /usr.
include(${CMAKE_CURRENT_LIST_DIR}/settings.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rhythmpads)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${RP_APP_DEVELOPER}")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "touch-screen player of looped percussion rhythms")
set(CPACK_PACKAGE_DESCRIPTION
    "Rhythm Pads plays looped percussion rhythms of nine regional styles: Sharqi 1
and 2, Iraqi, Khaleeji, Maghribi, Turkish, Iranian, Kurdish and Yemeni. Press
one of its 280 pads and the rhythm loops without a gap; a tempo and a volume
slider shape the loop live.

At start the app asks the maker's server whether it may run, and it shows
adverts for the maker's other apps.")
set(CPACK_RP_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/strip_programs.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${RP_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION ${RP_PACKAGE_SECTION})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${RP_PACKAGE_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends: the shared libraries the program links (dpkg-shlibdeps), and what
# it reads that is not a library.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${RP_PACKAGE_EXTRA_DEPENDS}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The recordings are FLAC already; a stronger compressor only costs time.
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)

include(CPack)

# Where CPack writes the package, for the tests and scripts/package.sh.
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE deb_arch
                OUTPUT_STRIP_TRAILING_WHITESPACE)
set(RP_DEB_FILE ${CMAKE_BINARY_DIR}/rhythmpads_${PROJECT_VERSION}_${deb_arch}.deb)
file(WRITE ${CMAKE_BINARY_DIR}/package_file.txt "${RP_DEB_FILE}\n")
