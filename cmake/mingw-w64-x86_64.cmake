# Windows x86-64 with Debian's mingw-w64 (POSIX threads):
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release
# The programs are linked statically, so tarvik.exe needs no DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TARVIK_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TARVIK_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARVIK_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TARVIK_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TARVIK_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# the test programs run under wine
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
