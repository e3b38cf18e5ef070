# Debian's cross compilers for riscv64; the tests, when built, run through qemu-user:
#   cmake -S . -B build-riscv64 --toolchain cmake/toolchains/riscv64.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(CMAKE_C_COMPILER riscv64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER riscv64-linux-gnu-g++)
set(HOSTCARD_QEMU_USER riscv64 riscv64-linux-gnu ld-linux-riscv64-lp64d.so.1)
