# Debian's cross compilers for riscv64, with the tests run through qemu-user:
#   cmake -S . -B build-riscv64 --toolchain cmake/toolchains/riscv64.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(CMAKE_C_COMPILER riscv64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER riscv64-linux-gnu-g++)
# Debian 12 and 13 name the static emulator qemu-riscv64-static; later releases ship it,
# static too, as qemu-riscv64.
find_program(HOSTCARD_QEMU NAMES qemu-riscv64-static qemu-riscv64 REQUIRED)
# The emulated program gets the dynamic loader and C library of Debian's cross packages,
# which the compilers linked against. Named outright: left to itself, the loader would
# also take libraries listed in /etc/ld.so.cache, and with the multiarch libc6:riscv64
# installed it would pair with a C library of another build and crash.
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${HOSTCARD_QEMU} -L /usr/riscv64-linux-gnu /usr/riscv64-linux-gnu/lib/ld-linux-riscv64-lp64d.so.1 --library-path /usr/riscv64-linux-gnu/lib)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE riscv64)
