# Cross build for 32-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-i686):
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(TINT_MINGW i686-w64-mingw32)
# The POSIX thread model: its runtime has std::thread (the core's slide loader), and
# links into the program statically like the rest of the runtime.
set(CMAKE_C_COMPILER ${TINT_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TINT_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TINT_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TINT_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
