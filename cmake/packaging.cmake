# What `cmake --install` puts beside the programs, and the Debian package
# CPack makes of it (`cpack -G DEB` in the build directory).

# The Maintainer field, and the contact of the changelog and copyright file.
# The default lints clean; a distributor sets their own name and address.
set(KUVO_PACKAGE_MAINTAINER "kuvo developers <kuvo@example.org>" CACHE STRING
  "Maintainer field of the Debian package: NAME <ADDRESS>")
if(KUVO_PACKAGE_MAINTAINER STREQUAL "kuvo developers <kuvo@localhost>")
  # A build directory configured before keeps the old default, which does not lint.
  set(KUVO_PACKAGE_MAINTAINER "kuvo developers <kuvo@example.org>" CACHE STRING
    "Maintainer field of the Debian package: NAME <ADDRESS>" FORCE)
endif()
# The package is made from its own source tree, so it is native: its version
# is the project's, without a Debian revision, and its changelog changelog.gz.
set(KUVO_DEBIAN_VERSION ${PROJECT_VERSION})

install(DIRECTORY ${KUVO_SAMPLES_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kuvo/samples)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/kuvo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/kuvo.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The copyright file (machine-readable) and the changelog, compressed as
# Debian keeps it (-n: no name or time in it, the same bytes every build).
set(packaging_dir ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${packaging_dir}/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${packaging_dir}/changelog @ONLY)
find_program(KUVO_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${packaging_dir}/changelog.gz
  COMMAND ${KUVO_GZIP} -9nkf ${packaging_dir}/changelog
  DEPENDS ${packaging_dir}/changelog
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(changelog ALL DEPENDS ${packaging_dir}/changelog.gz)
install(FILES ${packaging_dir}/copyright ${packaging_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kuvo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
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
