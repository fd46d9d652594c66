# Cross-compiling for 64-bit Windows with MinGW-w64 (Debian's g++-mingw-w64-x86-64).
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The executables link libgcc and libstdc++ statically, so they need no DLL
# beside them. Host tools of the build (the texture and button-bitmap painters)
# run through CMAKE_CROSSCOMPILING_EMULATOR when Wine is installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VLMR_MINGW_PREFIX x86_64-w64-mingw32)
# The POSIX-threads variant gives std::thread and std::mutex; fall back to the
# plain compiler where only that one is installed.
find_program(VLMR_MINGW_CXX NAMES ${VLMR_MINGW_PREFIX}-g++-posix ${VLMR_MINGW_PREFIX}-g++ REQUIRED)
find_program(VLMR_MINGW_CC NAMES ${VLMR_MINGW_PREFIX}-gcc-posix ${VLMR_MINGW_PREFIX}-gcc REQUIRED)
set(CMAKE_C_COMPILER ${VLMR_MINGW_CC})
set(CMAKE_CXX_COMPILER ${VLMR_MINGW_CXX})
set(CMAKE_RC_COMPILER ${VLMR_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VLMR_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")
# The DLLs too: velmora.dll and vlmr_collision.dll need no other DLL of the compiler.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")

# Wine runs the build's own tools (and lets ctest run the tests).
find_program(VLMR_WINE NAMES wine wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(VLMR_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all ${VLMR_WINE})
endif()
