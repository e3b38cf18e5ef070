# Run by cpack once it has written the package and before it copies it out of its work
# directory (CPACK_POST_BUILD_SCRIPTS). CPack's .deb depends on the machine it is built on:
# its Installed-Size adds up the directories' own sizes, which the file system decides; its
# md5sums lists the files in the order the file system returns them; its ar members take
# their modes from the builder's umask. dpkg-deb writes it again from the staging tree,
# with CPack's control file, an Installed-Size counted as dpkg-gencontrol counts it and an
# md5sums in name order: the same bytes wherever it is built.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

# CPack's staging directory holds its own control files beside the package's top-level
# directories; dpkg-deb gets a copy of those directories alone, modes and all.
set(staged ${CPACK_TEMPORARY_DIRECTORY})
set(root ${CPACK_TOPLEVEL_DIRECTORY}/dpkg-deb)
set(control ${root}/DEBIAN)
set(rwxr_xr_x OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
              WORLD_EXECUTE)
set(rw_r__r__ OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# Every file's size rounded up to whole KiB, and one KiB for every directory, the root too.
function(hostcard_installed_kib var)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true ${root}/*)
  set(kib 1)
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${entry})
      math(EXPR kib "${kib} + 1")
    else()
      file(SIZE ${entry} size)
      math(EXPR kib "${kib} + (${size} + 1023) / 1024")
    endif()
  endforeach()
  set(${var} ${kib} PARENT_SCOPE)
endfunction()

# md5sums as dpkg reads it: the files' sums and paths below the root, one a line, here in
# name order (GLOB_RECURSE sorts).
function(hostcard_md5sums var)
  file(GLOB_RECURSE paths RELATIVE ${root} ${root}/*)
  set(sums "")
  foreach(path IN LISTS paths)
    file(MD5 ${root}/${path} sum)
    string(APPEND sums "${sum}  ${path}\n")
  endforeach()
  set(${var} "${sums}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${root})
file(MAKE_DIRECTORY ${root})
file(CHMOD ${root} PERMISSIONS ${rwxr_xr_x})
file(GLOB tops LIST_DIRECTORIES true ${staged}/*)
foreach(top IN LISTS tops)
  if(IS_DIRECTORY ${top})
    file(COPY ${top} DESTINATION ${root})
  endif()
endforeach()
# dpkg-deb only brings times later than SOURCE_DATE_EPOCH down to it; the copy keeps the
# times of the sources, which depend on when they were checked out. So every entry gets the
# epoch itself, as CPack gives it.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  file(GLOB_RECURSE entries LIST_DIRECTORIES true ${root}/*)
  execute_process(COMMAND touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} ${entries}
                  COMMAND_ERROR_IS_FATAL ANY)
endif()

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  file(REMOVE_RECURSE ${control})
  hostcard_installed_kib(kib)
  hostcard_md5sums(sums)
  execute_process(COMMAND dpkg-deb --control ${deb} ${control} COMMAND_ERROR_IS_FATAL ANY)
  file(READ ${control}/control fields)
  string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" fields
                       "${fields}")
  file(WRITE ${control}/control "${fields}")
  file(WRITE ${control}/md5sums "${sums}")
  file(CHMOD ${control} PERMISSIONS ${rwxr_xr_x})
  file(CHMOD ${control}/control ${control}/md5sums PERMISSIONS ${rw_r__r__})
  execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip -z9 --build ${root} ${deb}
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(REMOVE_RECURSE ${root})
