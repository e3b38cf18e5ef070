# Debian's cross compilers for arm64, with the tests run through qemu-user:
#   cmake -S . -B build-arm64 --toolchain cmake/toolchains/arm64.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Debian 12 and 13 name the static emulator qemu-aarch64-static; later releases ship it,
# static too, as qemu-aarch64.
find_program(HOSTCARD_QEMU NAMES qemu-aarch64-static qemu-aarch64 REQUIRED)
# The emulated program gets the dynamic loader and C library of Debian's cross packages,
# which the compilers linked against. Named outright: left to itself, the loader would
# also take libraries listed in /etc/ld.so.cache, and with the multiarch libc6:arm64
# installed it would pair with a C library of another build and crash.
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${HOSTCARD_QEMU} -L /usr/aarch64-linux-gnu /usr/aarch64-linux-gnu/lib/ld-linux-aarch64.so.1 --library-path /usr/aarch64-linux-gnu/lib)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
