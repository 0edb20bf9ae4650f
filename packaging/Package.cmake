# `cpack -G DEB` in the build folder makes quib-converter_VERSION_ARCH.deb from the install rules.
# The package's dependencies are computed by dpkg-shlibdeps from the libraries the programs link.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quib-converter)
set(CPACK_PACKAGE_VENDOR "The Quib Converter developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "bitmap font converter between QUIB containers and XML with DDS textures")
set(CPACK_PACKAGE_DESCRIPTION
  "Quib Converter converts bitmap fonts between a font descriptor NAME.xml with its DDS texture
NAME.dds, and one binary container NAME.quib, exact to the byte. It has a small window with two
batch commands and the command-line tool quibconv for scripts and large batches.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Quib Converter developers")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
