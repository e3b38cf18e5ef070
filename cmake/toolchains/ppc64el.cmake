# Debian's cross compilers for ppc64el; the tests, when built, run through qemu-user:
#   cmake -S . -B build-ppc64el --toolchain cmake/toolchains/ppc64el.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(CMAKE_C_COMPILER powerpc64le-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER powerpc64le-linux-gnu-g++)
set(HOSTCARD_QEMU_USER ppc64le powerpc64le-linux-gnu ld64.so.2)
