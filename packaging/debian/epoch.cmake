# CPack's DEB generator stamps every file and archive member with SOURCE_DATE_EPOCH when
# it is set, and with the current time when not. Taking the last commit's time instead
# makes two builds of one commit give the same package, whenever and wherever they run.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  find_program(HOSTCARD_GIT git)
  if(HOSTCARD_GIT)
    execute_process(
      COMMAND ${HOSTCARD_GIT} -C ${CPACK_HOSTCARD_SOURCE_DIR} log -1 --format=%ct
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
      RESULT_VARIABLE status)
    if(status EQUAL 0 AND epoch MATCHES "^[0-9]+$")
      set(ENV{SOURCE_DATE_EPOCH} ${epoch})
    endif()
  endif()
endif()
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  message(WARNING "SOURCE_DATE_EPOCH is unset and there is no commit to take it from: "
                  "the package carries the time of this build")
endif()
