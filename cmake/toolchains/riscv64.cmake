# Debian's cross compilers for riscv64, with the tests run through qemu-user:
#   cmake -S . -B build-riscv64 --toolchain cmake/toolchains/riscv64.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(CMAKE_C_COMPILER riscv64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER riscv64-linux-gnu-g++)
include(${CMAKE_CURRENT_LIST_DIR}/../qemu-user.cmake)
hostcard_qemu_user(riscv64 riscv64-linux-gnu ld-linux-riscv64-lp64d.so.1)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE riscv64)
