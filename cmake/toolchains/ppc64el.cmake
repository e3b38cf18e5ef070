# Debian's cross compilers for ppc64el, with the tests run through qemu-user:
#   cmake -S . -B build-ppc64el --toolchain cmake/toolchains/ppc64el.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(CMAKE_C_COMPILER powerpc64le-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER powerpc64le-linux-gnu-g++)
# Debian 12 and 13 name the static emulator qemu-ppc64le-static; later releases ship it,
# static too, as qemu-ppc64le.
find_program(HOSTCARD_QEMU NAMES qemu-ppc64le-static qemu-ppc64le REQUIRED)
# The emulated program gets the dynamic loader and C library of Debian's cross packages,
# which the compilers linked against. Named outright: left to itself, the loader would
# also take libraries listed in /etc/ld.so.cache, and with the multiarch libc6:ppc64el
# installed it would pair with a C library of another build and crash.
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${HOSTCARD_QEMU} -L /usr/powerpc64le-linux-gnu /usr/powerpc64le-linux-gnu/lib/ld64.so.2 --library-path /usr/powerpc64le-linux-gnu/lib)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ppc64el)
