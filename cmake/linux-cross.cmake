# The part the Linux cross toolchain files share. The including file sets
#   plorgraf_triple       the GNU triple of Debian's cross toolchain
#   plorgraf_processor    CMAKE_SYSTEM_PROCESSOR
#   plorgraf_qemu         the qemu-user program for the target
#   plorgraf_qemu_cpu     optionally, the processor it emulates (-cpu)
#   PLORGRAF_DEBIAN_ARCHITECTURE   the Debian architecture of the package
# Programs and tests run under qemu-user (Debian: qemu-user or
# qemu-user-static), with the target's libraries from /usr/<triple>.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${plorgraf_processor})
set(CMAKE_C_COMPILER ${plorgraf_triple}-gcc)
set(CMAKE_CXX_COMPILER ${plorgraf_triple}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${plorgraf_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
find_program(PLORGRAF_QEMU NAMES ${plorgraf_qemu} ${plorgraf_qemu}-static)
if(PLORGRAF_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PLORGRAF_QEMU} -L /usr/${plorgraf_triple})
  if(plorgraf_qemu_cpu)
    list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -cpu ${plorgraf_qemu_cpu})
  endif()
endif()
