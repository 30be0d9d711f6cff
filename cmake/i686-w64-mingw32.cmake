# Cross-compiles tintflux into native 32-bit Windows executables with Debian's MinGW-w64 g++
# (package g++-mingw-w64-i686):
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(TINTFLUX_MINGW_PREFIX i686-w64-mingw32)
# The posix-threads variant, linked statically below, keeps the C++ run-time complete without
# adding a DLL.
find_program(CMAKE_CXX_COMPILER REQUIRED
             NAMES ${TINTFLUX_MINGW_PREFIX}-g++-posix ${TINTFLUX_MINGW_PREFIX}-g++)
# GoogleTest, built from source for the API tests, also compiles C.
find_program(CMAKE_C_COMPILER REQUIRED
             NAMES ${TINTFLUX_MINGW_PREFIX}-gcc-posix ${TINTFLUX_MINGW_PREFIX}-gcc)

set(CMAKE_FIND_ROOT_PATH /usr/${TINTFLUX_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Doubles are computed as on the 64-bit Linux build, in SSE2 registers, not in the x87's 80-bit
# ones: the sine palette then rounds the same on both.
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

# One self-contained .exe: the C++ and GCC run-times and winpthread are linked in, so it imports
# only the system's own DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Without the libraries' debugging information a release .exe is less than half the size.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
