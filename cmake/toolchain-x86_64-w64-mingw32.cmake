# Cross-compiling for Windows x64 with Debian's mingw-w64 (package
# g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build-win --toolchain cmake/toolchain-x86_64-w64-mingw32.cmake
#
# The -posix thread model: under -win32, <thread>, <mutex> and
# <condition_variable> do not compile. The unsuffixed compiler names point at
# -win32, so the -posix ones are named here.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(HALVORINE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${HALVORINE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HALVORINE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${HALVORINE_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${HALVORINE_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${HALVORINE_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries and headers come from the mingw root and from the prefixes the
# build adds to CMAKE_FIND_ROOT_PATH (the cross-built renderer); programs run
# on the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${HALVORINE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A static runtime: the binaries need only Windows' own DLLs (without
# -static, libwinpthread-1.dll would be imported).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
