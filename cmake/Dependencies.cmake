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

# The allocator of every program. A scan builds a property-list node per field
# (hundreds of thousands of small blocks for one kind) while SQLite takes and
# gives back page-sized ones; glibc's malloc spends a third of the service's
# time on that mix, consolidating its fast bins at each page. mimalloc takes
# it off malloc and free for the whole process, including the libraries.
# The sanitizers bring an allocator of their own, so those builds keep libc's.
# The library must stay on the link line although no code names it: what it
# replaces is malloc itself.
add_library(quillory_allocator INTERFACE)
if(NOT QUILLORY_SANITIZE AND NOT QUILLORY_FUZZ)
  find_package(mimalloc 2.0 REQUIRED)
  set(CMAKE_LINK_LIBRARY_USING_KEEP_NEEDED
      "LINKER:--push-state,--no-as-needed" "<LINK_ITEM>" "LINKER:--pop-state")
  set(CMAKE_LINK_LIBRARY_USING_KEEP_NEEDED_SUPPORTED TRUE)
  target_link_libraries(quillory_allocator INTERFACE "$<LINK_LIBRARY:KEEP_NEEDED,mimalloc>")
endif()
