# CMake toolchain for 32-bit Windows programs with Debian's mingw-w64 cross compilers (posix
# thread model): cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(QUORBEL_MINGW_TRIPLE i686-w64-mingw32)

set(CMAKE_C_COMPILER   ${QUORBEL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUORBEL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${QUORBEL_MINGW_TRIPLE}-windres)
set(CMAKE_AR           ${QUORBEL_MINGW_TRIPLE}-ar)
set(CMAKE_RANLIB       ${QUORBEL_MINGW_TRIPLE}-ranlib)
set(CMAKE_STRIP        ${QUORBEL_MINGW_TRIPLE}-strip)

# Headers and libraries come from the cross sysroot only; programs (llvm-rc, ...) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${QUORBEL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
