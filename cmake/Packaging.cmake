# The Debian package (`scripts/package`, or `cpack` in the build folder).
# The installation folder goes whole under /opt/quillory, since the program
# finds its files beside its executable; cmake/debian_layout.cmake then puts
# the desktop files and manual pages under /usr/share and links the two
# commands into /usr/bin. Only the "program" component is packaged: the
# test-backup builders stay out.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillory)
set(CPACK_PACKAGE_VENDOR Veltrano)
set(CPACK_PACKAGE_CONTACT "Veltrano <support@veltrano.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "recover personal data from iPhone and iPad backups")
set(CPACK_PACKAGE_DESCRIPTION
    "Quillory reads the backups that iTunes and Finder keep of iPhones and iPads\n\
and recovers call history, contacts, messages, notes, Safari, calendar,\n\
reminders, voice memos, the camera roll and photos into HTML pages and file\n\
copies. quillory-cli reads the same backups from the command line.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.veltrano.example/quillory/")
set(CPACK_PACKAGING_INSTALL_PREFIX /opt/quillory)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};program;/")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_layout.cmake)
set(CPACK_QUILLORY_DEBIAN_DIR ${CMAKE_SOURCE_DIR}/data/debian)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window draws Latin, CJK and emoji text with these fonts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-noto-cjk, fonts-noto-color-emoji")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)

include(CPack)
