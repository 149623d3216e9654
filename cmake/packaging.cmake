# What `cmake --install` puts beside the programs, and the Debian package
# CPack makes of it (`cpack -G DEB` in the build directory).

install(DIRECTORY ${KUVO_SAMPLES_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kuvo/samples)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kuvo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(KUVO_PACKAGE_MAINTAINER "kuvo developers <kuvo@localhost>" CACHE STRING "Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT ${KUVO_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "MP3 player and bench programs for a VS1001 decoder board on LPT1")
set(CPACK_PACKAGE_DESCRIPTION "\
Four DOS programs for a VS1001 MPEG audio decoder board on the PC's
parallel port: the MP3 player kuvo and the bench programs tonprobe,
RegPeek and regblink. The DOS .COM files are in /usr/share/kuvo/dos.
The Linux programs run the same code on a virtual PC whose virtual
decoder board really decodes and plays, with a bundled sample library
as drive D.")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Depends from the libraries the programs link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
