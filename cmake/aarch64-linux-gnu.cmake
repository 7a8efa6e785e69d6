# Cross-compiles PLORGRAF for 64-bit Arm Linux (64-bit Raspberry Pi OS,
# Debian arm64) with Debian's g++-aarch64-linux-gnu; the tests run under
# qemu-aarch64:
#
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(plorgraf_triple aarch64-linux-gnu)
set(plorgraf_processor aarch64)
set(plorgraf_qemu qemu-aarch64)
set(PLORGRAF_DEBIAN_ARCHITECTURE arm64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
