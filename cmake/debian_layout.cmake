# Run by CPack once the installation folder is staged, before the package is
# made: files a desktop looks for in /usr/share leave /opt/quillory/share,
# the commands get their names on the PATH, and the package gets the
# copyright, changelog and lintian overrides a Debian package carries. The
# links point into the installation folder; the program resolves its own
# path through them.
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
set(prefix ${CPACK_PACKAGING_INSTALL_PREFIX})
if(NOT IS_DIRECTORY "${root}${prefix}/bin")
  message(FATAL_ERROR "No staged installation folder in ${root}${prefix}")
endif()

file(MAKE_DIRECTORY "${root}/usr/bin")
if(IS_DIRECTORY "${root}${prefix}/share")
  file(RENAME "${root}${prefix}/share" "${root}/usr/share")
endif()

foreach(command quillory quillory-cli)
  file(CREATE_LINK "${prefix}/bin/${command}" "${root}/usr/bin/${command}" SYMBOLIC)
endforeach()

set(debian_dir ${CPACK_QUILLORY_DEBIAN_DIR})
set(doc_dir "${root}/usr/share/doc/${CPACK_PACKAGE_NAME}")
file(MAKE_DIRECTORY "${doc_dir}" "${root}/usr/share/lintian/overrides")
file(COPY_FILE "${debian_dir}/copyright" "${doc_dir}/copyright")
file(COPY_FILE "${debian_dir}/lintian-overrides"
     "${root}/usr/share/lintian/overrides/${CPACK_PACKAGE_NAME}")
# Compressed with no name or time in its header, as Debian wants it.
execute_process(COMMAND gzip -9 -n -c "${debian_dir}/changelog"
                OUTPUT_FILE "${doc_dir}/changelog.gz"
                COMMAND_ERROR_IS_FATAL ANY)
