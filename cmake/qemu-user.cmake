# The tests of a cross build run through qemu-user. Each file in cmake/toolchains sets
# HOSTCARD_QEMU_USER to the three arguments below, and the top-level CMakeLists.txt calls
# this only when it builds the tests, so that a build without them needs no emulator.
# hostcard_qemu_user(QEMU_ARCH TRIPLET LOADER) sets CMAKE_CROSSCOMPILING_EMULATOR to qemu's
# static emulator for QEMU_ARCH over Debian's cross sysroot /usr/TRIPLET, whose dynamic
# loader is /usr/TRIPLET/lib/LOADER.
function(hostcard_qemu_user qemu_arch triplet loader)
  # Debian 12 and 13 name the static emulator qemu-ARCH-static; later releases ship it,
  # static too, as qemu-ARCH.
  find_program(HOSTCARD_QEMU NAMES qemu-${qemu_arch}-static qemu-${qemu_arch} REQUIRED)
  # The emulated program gets the dynamic loader and C library of Debian's cross packages,
  # which the compilers linked against. Named outright: left to itself, the loader would
  # also take libraries listed in /etc/ld.so.cache, and with the multiarch libc6 of the
  # machine installed it would pair with a C library of another build and crash.
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${HOSTCARD_QEMU} -L /usr/${triplet} /usr/${triplet}/lib/${loader}
      --library-path /usr/${triplet}/lib
      PARENT_SCOPE)
endfunction()
