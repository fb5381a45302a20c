# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (GCC, posix thread model, so that std::thread
# and std::mutex work). Every program is linked statically against the compiler's runtime: the plug-in
# and the tests then need only Windows' own DLLs. Programs built here run through Wine, which is also
# how ctest and the tests' discovery run them.
#
# MARIVEL_WINDOWS_PREFIX names the folder holding the libraries built for Windows that Debian does not
# package (scripts/build-windows-deps.sh); headers and libraries are looked for there and in the
# MinGW sysroot only, programs on the build machine only.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MARIVEL_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MARIVEL_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MARIVEL_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${MARIVEL_MINGW}-windres)
set(CMAKE_AR ${MARIVEL_MINGW}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${MARIVEL_MINGW}-ranlib CACHE FILEPATH "")

# The prefix is passed on to the compiler checks' own projects.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MARIVEL_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${MARIVEL_MINGW} ${MARIVEL_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(MARIVEL_WINE wine)
if(MARIVEL_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${MARIVEL_WINE})
endif()

# The tests are listed when ctest runs, not while building: only the test run needs Wine.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
