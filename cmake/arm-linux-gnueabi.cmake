# Cross-compiles PLORGRAF for 32-bit Arm Linux with software floating point
# (Debian armel: ARMv5TE and later, so the ARMv6 Raspberry Pi Zero and 1)
# with Debian's g++-arm-linux-gnueabi; the tests run under qemu-arm as an
# ARM1176, the Raspberry Pi Zero's and 1's processor, so that an
# instruction the ARMv6 lacks fails them:
#
#   cmake -S . -B build-armel -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabi.cmake
set(plorgraf_triple arm-linux-gnueabi)
set(plorgraf_processor arm)
set(plorgraf_qemu qemu-arm)
set(plorgraf_qemu_cpu arm1176)
set(PLORGRAF_DEBIAN_ARCHITECTURE armel)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
