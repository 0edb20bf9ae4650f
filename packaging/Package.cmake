# `cpack -G DEB` in the build folder makes quib-converter_VERSION_ARCH.deb from the install rules.
# The package's dependencies are computed by dpkg-shlibdeps from the libraries the programs link.

# Who answers for the package: its Maintainer field, the changelog's signature and the copyright
# file's contact. Set here once (or with -DQUIB_MAINTAINER=...).
set(QUIB_MAINTAINER "The Quib Converter developers <maintainers@quib-converter.invalid>"
  CACHE STRING "The package's maintainer, as \"Name <address>\"")

# Debian's copyright file, in its machine-readable form, from the project's LICENSE (each line
# indented by one space, a blank line as " .") and the licences of what the programs hold.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE license_lines)
set(QUIB_LICENSE_TEXT "")
foreach(line IN LISTS license_lines)
  if(line STREQUAL "")
    string(APPEND QUIB_LICENSE_TEXT " .\n")
  else()
    string(APPEND QUIB_LICENSE_TEXT " ${line}\n")
  endif()
endforeach()
string(REGEX REPLACE "\n$" "" QUIB_LICENSE_TEXT "${QUIB_LICENSE_TEXT}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in
  ${PROJECT_BINARY_DIR}/packaging/debian/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/debian/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quib-converter)

# A native package's changelog, compressed as Debian's tools expect it.
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in
  ${PROJECT_BINARY_DIR}/packaging/debian/changelog @ONLY)
set(changelog_gz ${PROJECT_BINARY_DIR}/packaging/debian/changelog.gz)
add_custom_command(OUTPUT ${changelog_gz}
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${PROJECT_BINARY_DIR}/packaging/debian/changelog > ${changelog_gz}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${changelog_gz})
install(FILES ${changelog_gz} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quib-converter)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quib-converter)
set(CPACK_PACKAGE_VENDOR "The Quib Converter developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "bitmap font converter between QUIB containers and XML with DDS textures")
# Lines of at most 79 columns, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION
  "Quib Converter converts bitmap fonts between a font descriptor NAME.xml with
its DDS texture NAME.dds, and one binary container NAME.quib, exact to the
byte. It has a small window with two batch commands and the command-line tool
quibconv for scripts and large batches.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUIB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
