# Linux ARM64 with Debian's cross compiler:
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DCMAKE_BUILD_TYPE=Release
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(TARVIK_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${TARVIK_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${TARVIK_TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${TARVIK_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# the test programs run under user-mode emulation, with the target's libraries
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64;-L;/usr/${TARVIK_TRIPLE})
