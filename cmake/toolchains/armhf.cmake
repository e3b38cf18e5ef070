# Debian's cross compilers for armhf, with the tests run through qemu-user:
#   cmake -S . -B build-armhf --toolchain cmake/toolchains/armhf.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
include(${CMAKE_CURRENT_LIST_DIR}/../qemu-user.cmake)
hostcard_qemu_user(arm arm-linux-gnueabihf ld-linux-armhf.so.3)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE armhf)
