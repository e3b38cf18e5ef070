# Run by cpack after the install rules have filled the staging tree, before the package
# is written from it (CPACK_PRE_BUILD_SCRIPTS).
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(root ${CPACK_TEMPORARY_DIRECTORY})
set(here ${CMAKE_CURRENT_LIST_DIR})
set(doc ${root}/usr/share/doc/hostcard)

# strip leaves .comment, the compilers' version strings, which the program never reads.
execute_process(COMMAND ${CPACK_HOSTCARD_OBJCOPY} --remove-section=.comment
                        ${root}/usr/bin/hostcard COMMAND_ERROR_IS_FATAL ANY)

file(MAKE_DIRECTORY ${doc} ${root}/usr/share/lintian/overrides)
file(COPY_FILE ${here}/copyright ${doc}/copyright)
file(COPY_FILE ${here}/lintian-overrides ${root}/usr/share/lintian/overrides/hostcard)
# -n keeps the file's name and time out of the header, so the bytes depend only on the text.
execute_process(COMMAND gzip -9nc ${here}/changelog OUTPUT_FILE ${doc}/changelog.Debian.gz
                COMMAND_ERROR_IS_FATAL ANY)

# Whatever the builder's umask, the package's modes are Debian's usual ones.
file(CHMOD ${doc} ${root}/usr/share/lintian ${root}/usr/share/lintian/overrides
     PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                 WORLD_EXECUTE)
file(CHMOD ${doc}/copyright ${doc}/changelog.Debian.gz
     ${root}/usr/share/lintian/overrides/hostcard
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
