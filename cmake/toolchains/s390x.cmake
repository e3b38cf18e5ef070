# Debian's cross compilers for s390x, with the tests run through qemu-user:
#   cmake -S . -B build-s390x --toolchain cmake/toolchains/s390x.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
# Debian 12 and 13 name the static emulator qemu-s390x-static; later releases ship it,
# static too, as qemu-s390x.
find_program(HOSTCARD_QEMU NAMES qemu-s390x-static qemu-s390x REQUIRED)
# The emulated program gets the dynamic loader and C library of Debian's cross packages,
# which the compilers linked against. Named outright: left to itself, the loader would
# also take libraries listed in /etc/ld.so.cache, and with the multiarch libc6:s390x
# installed it would pair with a C library of another build and crash.
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${HOSTCARD_QEMU} -L /usr/s390x-linux-gnu /usr/s390x-linux-gnu/lib/ld64.so.1 --library-path /usr/s390x-linux-gnu/lib)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE s390x)
