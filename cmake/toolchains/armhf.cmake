# Debian's cross compilers for armhf, with the tests run through qemu-user:
#   cmake -S . -B build-armhf --toolchain cmake/toolchains/armhf.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
# Debian 12 and 13 name the static emulator qemu-arm-static; later releases ship it,
# static too, as qemu-arm.
find_program(HOSTCARD_QEMU NAMES qemu-arm-static qemu-arm REQUIRED)
# The emulated program gets the dynamic loader and C library of Debian's cross packages,
# which the compilers linked against. Named outright: left to itself, the loader would
# also take libraries listed in /etc/ld.so.cache, and with the multiarch libc6:armhf
# installed it would pair with a C library of another build and crash.
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${HOSTCARD_QEMU} -L /usr/arm-linux-gnueabihf /usr/arm-linux-gnueabihf/lib/ld-linux-armhf.so.3 --library-path /usr/arm-linux-gnueabihf/lib)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE armhf)
