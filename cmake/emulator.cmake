# What the end-to-end scripts run as the binary under test: the binary itself or, built
# for another machine, a wrapper beside it that starts it through the emulator (ctest
# hands the emulator only to the commands it runs itself). HOSTCARD_EMULATED tells the
# scripts that the emulator stands between them and the binary.
set(HOSTCARD_UNDER_TEST $<TARGET_FILE:hostcard>)
set(HOSTCARD_TEST_ENVIRONMENT "")
if(CMAKE_CROSSCOMPILING_EMULATOR)
  # By its full path, since the scripts run it with their stubs alone on PATH.
  # An emulator given without arguments of its own is a list of one.
  set(emulator_args ${CMAKE_CROSSCOMPILING_EMULATOR})
  list(POP_FRONT emulator_args emulator_name)
  find_program(HOSTCARD_EMULATOR_PROGRAM ${emulator_name} REQUIRED)
  list(JOIN emulator_args " " emulator_args)
  # sh -c rather than a script: a shell reading a script file needs a spare descriptor
  # for it, and the scripts run the binary with all but one taken.
  set(HOSTCARD_UNDER_TEST $<TARGET_FILE_DIR:hostcard>/hostcard-emulated)
  file(GENERATE OUTPUT ${HOSTCARD_UNDER_TEST}
       CONTENT "#!/usr/bin/env -S /bin/sh -c 'exec ${HOSTCARD_EMULATOR_PROGRAM} ${emulator_args} \"\${0%/*}/$<TARGET_FILE_NAME:hostcard>\" \"$@\"'\n"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                        WORLD_READ WORLD_EXECUTE)
  set(HOSTCARD_TEST_ENVIRONMENT HOSTCARD_EMULATED=1)
endif()
# The unit tests, which ctest starts through the emulator itself, learn of it at build time.
if(CMAKE_CROSSCOMPILING_EMULATOR AND TARGET unit_tests)
  target_compile_definitions(unit_tests PRIVATE HOSTCARD_EMULATED)
endif()
