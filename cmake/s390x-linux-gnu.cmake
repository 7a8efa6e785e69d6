# Cross-compiles PLORGRAF for IBM Z Linux (Debian s390x), a big-endian
# machine, with Debian's g++-s390x-linux-gnu; the tests run under
# qemu-s390x. It shows that the score files read the same on a host whose
# byte order is not theirs:
#
#   cmake -S . -B build-s390x -DCMAKE_TOOLCHAIN_FILE=cmake/s390x-linux-gnu.cmake
set(plorgraf_triple s390x-linux-gnu)
set(plorgraf_processor s390x)
set(plorgraf_qemu qemu-s390x)
set(PLORGRAF_DEBIAN_ARCHITECTURE s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
