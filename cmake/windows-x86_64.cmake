# Cross-building for Windows x86-64 with Debian's mingw-w64 (posix threads), the
# programs run under Wine wherever the build or the tests run one.
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/windows-x86_64.cmake -DKORVELA_WINDOWS_PREFIXES="<icu>;<gtest>"
# KORVELA_WINDOWS_PREFIXES names the install folders of the cross-built ICU and
# GoogleTest (scripts/windows-deps prints them).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/wine)

# Try-compiles read this file again and need the prefixes as well.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KORVELA_WINDOWS_PREFIXES)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${KORVELA_WINDOWS_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program is linked whole: it imports only the DLLs of the system.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
