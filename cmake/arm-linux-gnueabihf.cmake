# Cross-compiles PLORGRAF for 32-bit Arm Linux with hardware floating point
# (32-bit Raspberry Pi OS, Debian armhf) with Debian's
# g++-arm-linux-gnueabihf; the tests run under qemu-arm:
#
#   cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabihf.cmake
set(plorgraf_triple arm-linux-gnueabihf)
set(plorgraf_processor arm)
set(plorgraf_qemu qemu-arm)
set(PLORGRAF_DEBIAN_ARCHITECTURE armhf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
