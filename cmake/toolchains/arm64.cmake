# Debian's cross compilers for arm64; the tests, when built, run through qemu-user:
#   cmake -S . -B build-arm64 --toolchain cmake/toolchains/arm64.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(HOSTCARD_QEMU_USER aarch64 aarch64-linux-gnu ld-linux-aarch64.so.1)
