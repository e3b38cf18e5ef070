# Run by cpack once it has written the package and before it copies it out of its work
# directory (CPACK_POST_BUILD_SCRIPTS). CPack gives the .deb's ar members, debian-binary and
# the two tarballs, the modes their files had on disk, which the builder's umask decides;
# dpkg-deb writes them 0644 whatever the umask, and so does this script.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

# An ar archive is the line "!<arch>", then per member a 60-byte text header and the data,
# padded to an even length. The header holds the mode at bytes 40 to 47, in octal padded with
# blanks, and the data's size at bytes 48 to 57, in decimal; it ends with a backquote and a
# line feed.
function(hostcard_ar_members_0644 archive)
  file(SIZE ${archive} size)
  set(mode_file ${CPACK_TOPLEVEL_DIRECTORY}/ar-member-mode)
  file(WRITE ${mode_file} "100644  ")
  set(offset 8)
  while(offset LESS size)
    file(READ ${archive} header OFFSET ${offset} LIMIT 60)
    if(NOT header MATCHES "^.+`\n$")
      message(FATAL_ERROR "${archive}: no ar member header at byte ${offset}")
    endif()
    string(SUBSTRING "${header}" 48 10 member_size)
    string(STRIP "${member_size}" member_size)
    math(EXPR mode_at "${offset} + 40")
    execute_process(COMMAND dd if=${mode_file} of=${archive} bs=1 seek=${mode_at}
                            conv=notrunc status=none
                    COMMAND_ERROR_IS_FATAL ANY)
    math(EXPR offset "${offset} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
endfunction()

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  hostcard_ar_members_0644(${deb})
endforeach()
