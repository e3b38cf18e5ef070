# Debian's cross compilers for s390x; the tests, when built, run through qemu-user:
#   cmake -S . -B build-s390x --toolchain cmake/toolchains/s390x.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
set(HOSTCARD_QEMU_USER s390x s390x-linux-gnu ld64.so.1)
