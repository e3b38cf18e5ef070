# Debian's cross compilers for riscv64, with the tests run through qemu-user:
#   cmake -S . -B build-riscv64 --toolchain cmake/toolchains/riscv64.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(CMAKE_C_COMPILER riscv64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER riscv64-linux-gnu-g++)
# The emulated program gets the dynamic loader and C library of Debian's cross packages,
# which the compilers linked against. Named outright: left to itself, the loader would
# also take libraries listed in /etc/ld.so.cache, and with the multiarch libc6:riscv64
# installed it would pair with a C library of another build and crash.
set(CMAKE_CROSSCOMPILING_EMULATOR
    qemu-riscv64-static -L /usr/riscv64-linux-gnu /usr/riscv64-linux-gnu/lib/ld-linux-riscv64-lp64d.so.1 --library-path /usr/riscv64-linux-gnu/lib)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE riscv64)
# Debian 12 has no multiarch libc6:riscv64, whose symbols dpkg-shlibdeps would read, so
# the package depends on the C library it was built against, as libc6's own shlibs file
# names it: the upstream version of Debian's cross C library. (Built with
# HOSTCARD_STATIC_RUNTIME off, it would need the C++ runtime's packages added too.)
execute_process(COMMAND dpkg-query -W -f=\${Version} libc6-riscv64-cross
                OUTPUT_VARIABLE riscv64_libc_version ERROR_QUIET)
if(riscv64_libc_version MATCHES "^([0-9]+\\.[0-9]+)")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= ${CMAKE_MATCH_1})")
endif()
