# Debian's cross compilers for armhf; the tests, when built, run through qemu-user:
#   cmake -S . -B build-armhf --toolchain cmake/toolchains/armhf.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(HOSTCARD_QEMU_USER arm arm-linux-gnueabihf ld-linux-armhf.so.3)
