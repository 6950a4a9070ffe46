# The Debian package: `cpack -G DEB` in a Release tree packs whatever the
# install rules put under the prefix, with the package's own documents.
include(${CMAKE_CURRENT_LIST_DIR}/Gzip.cmake)

# The version record in platform/core/version.h is the one place the version is kept.
# Its trailing zero groups are dropped for the package (1.0.0.0 is 1.0), the
# way the About window and the release notes name it.
file(STRINGS ${PROJECT_SOURCE_DIR}/platform/core/version.h _version_line REGEX "kVersion\\[\\] *=")
if(NOT _version_line MATCHES "\"([0-9]+(\\.[0-9]+)*)\"")
  message(FATAL_ERROR "no version found in platform/core/version.h")
endif()
set(TAMBERLO_PACKAGE_VERSION ${CMAKE_MATCH_1})
while(TAMBERLO_PACKAGE_VERSION MATCHES "^[0-9]+\\.[0-9]+(\\.[0-9]+)*\\.0$")
  string(REGEX REPLACE "\\.0$" "" TAMBERLO_PACKAGE_VERSION ${TAMBERLO_PACKAGE_VERSION})
endwhile()

# Debian wants the licence and the change history in the package's doc folder.
set(_docdir ${CMAKE_INSTALL_DATADIR}/doc/tamberlo)
set(_changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
tamberlo_gzip(${PROJECT_SOURCE_DIR}/packaging/debian/changelog ${_changelog})
add_custom_target(package_docs ALL DEPENDS ${_changelog})
install(FILES packaging/debian/copyright ${_changelog} DESTINATION ${_docdir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tamberlo)
set(CPACK_PACKAGE_VERSION ${TAMBERLO_PACKAGE_VERSION})
set(CPACK_PACKAGE_CONTACT "The Tamberlo team <tamberlo@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "folder contents list as text for a CD cover")
set(CPACK_PACKAGE_DESCRIPTION [=[
Tamberlo writes the contents list of a folder, typically a recorded CD-R,
as plain text to be printed on the disc's cover. Pick a folder, choose
whether to list folders, files or both, how many nesting levels to cover
and which file extensions to keep; the listing fills the window as the
scan runs and can be saved to a text file or copied to the clipboard.

The window program's interface is in Russian. The package also holds
tamberlo-list, which writes the same listing from the command line,
tamberlo-cover, which lays a listing out as a print-ready disc cover (PDF),
and tamberlo-catalog, which keeps a catalogue of discs to search offline.
Their messages, help and manual pages are in Russian in a Russian locale
and in English otherwise.]=])
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What no library link shows: Qt's X11 platform plugin, the window font and
# Qt's own Russian texts for its standard buttons and dialogs; and, named
# outright, the disc image readers, CUPS, the catalogue's regular expressions
# and sd-bus (the disc watch's D-Bus).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, fonts-liberation2, qt6-translations-l10n, libarchive13, libudfread0, libcups2, libre2-9, libsystemd0")
# Chinese, Japanese and Korean names print from it; without one they are boxes.
# tamberlo-catalog watch hears of discs from UDisks2.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk, udisks2")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
