# Third-party libraries, each wrapped in one imported target so that only the
# targets that need a library see its headers and flags. In particular the
# service links no wxWidgets.

find_package(PkgConfig REQUIRED)
pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
find_package(SQLite3 REQUIRED)
find_package(EXPAT REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(ZLIB REQUIRED)

# This wx package defines no imported targets: build one from the variables.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base adv xml net)
add_library(quillory_wx INTERFACE)
target_include_directories(quillory_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(quillory_wx INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(quillory_wx INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(quillory_wx INTERFACE ${wxWidgets_LIBRARIES})

# Photos: HEIC through libheif, JPEG thumbnails decoded scaled by libjpeg-turbo,
# screenshots' PNG data inflated by libdeflate.
pkg_check_modules(HEIF REQUIRED IMPORTED_TARGET libheif)
pkg_check_modules(TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)
pkg_check_modules(DEFLATE REQUIRED IMPORTED_TARGET libdeflate)

# Unicode normalisation (NFC) of export file names: ICU's common library,
# already on every desktop system.
find_package(ICU REQUIRED COMPONENTS uc)
