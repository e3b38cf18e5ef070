# Run by cpack after the install rules have filled the staging tree, before the package
# is written from it (CPACK_PRE_BUILD_SCRIPTS).
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

# Without a dpkg-shlibdeps that runs, CPack only warns, and writes a package that depends on
# nothing.
if(CPACK_DEBIAN_PACKAGE_SHLIBDEPS)
  execute_process(COMMAND dpkg-shlibdeps --version RESULT_VARIABLE status OUTPUT_QUIET
                  ERROR_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-shlibdeps, which works out the package's dependencies, does "
                        "not run: sudo apt-get install dpkg-dev, then run cpack again")
  endif()
endif()

set(root ${CPACK_TEMPORARY_DIRECTORY})
set(here ${CPACK_HOSTCARD_SOURCE_DIR}/debian)
set(doc ${root}/usr/share/doc/hostcard)

# strip leaves .comment, the compilers' version strings, which the program never reads.
execute_process(COMMAND ${CPACK_HOSTCARD_OBJCOPY} --remove-section=.comment
                        ${root}/usr/bin/hostcard COMMAND_ERROR_IS_FATAL ANY)

file(MAKE_DIRECTORY ${doc} ${root}/usr/share/lintian/overrides)
file(COPY_FILE ${here}/copyright ${doc}/copyright)
file(COPY_FILE ${here}/hostcard.lintian-overrides ${root}/usr/share/lintian/overrides/hostcard)
# -n keeps the file's name and time out of the header, so the bytes depend only on the text.
execute_process(COMMAND gzip -9nc ${here}/changelog OUTPUT_FILE ${doc}/changelog.Debian.gz
                COMMAND_ERROR_IS_FATAL ANY)

# Whatever the builder's umask, the package's modes are Debian's usual ones: 0755 for
# directories and the programs in usr/bin, 0644 for every other file. cpack's own
# directories and the files copied or written here take theirs from the umask.
set(rwxr_xr_x OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
              WORLD_EXECUTE)
set(rw_r__r__ OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(GLOB_RECURSE entries LIST_DIRECTORIES true ${root}/*)
foreach(entry IN LISTS entries)
  string(FIND "${entry}" "${root}/usr/bin/" in_bin)
  if(IS_DIRECTORY ${entry} OR in_bin EQUAL 0)
    file(CHMOD ${entry} PERMISSIONS ${rwxr_xr_x})
  else()
    file(CHMOD ${entry} PERMISSIONS ${rw_r__r__})
  endif()
endforeach()
