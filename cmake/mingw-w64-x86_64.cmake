# Cross-building for 64-bit Windows with Debian's MinGW-w64 (the POSIX-threads variant, whose GCC
# 12 has std::thread and the C++20 library). scripts/build-windows builds the libraries it finds
# into the deps prefix below; Wine runs the test executables.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# The libraries built for Windows. Only they and the toolchain's own sysroot are searched, so no
# Linux header or library from /usr can leak into the build.
if(NOT QUIB_WINDOWS_DEPS)
  get_filename_component(QUIB_WINDOWS_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build-windows/deps/prefix"
                         ABSOLUTE)
endif()
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${QUIB_WINDOWS_DEPS}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} "${QUIB_WINDOWS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The executables carry their C and C++ runtimes (libgcc, libstdc++, winpthread) so that they need
# nothing but the DLLs every Windows has.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test executables run under Wine, however ctest is started: quiet, without the Mono and Gecko
# installers or desktop menu entries, and in a Wine prefix of the build's own, never the user's
# ~/.wine.
find_program(QUIB_WINE NAMES wine wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(QUIB_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR env "WINEPREFIX=${CMAKE_BINARY_DIR}/wine" WINEDEBUG=-all
      "WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=" "${QUIB_WINE}")
endif()
