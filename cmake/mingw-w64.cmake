# Cross-building for 64-bit Windows with Debian's mingw-w64: keyhop and the library it runs on.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KEYHOP_MINGW x86_64-w64-mingw32)

# The posix thread model by name: the win32 model has no std::thread or std::mutex, and installing it
# switches the plain compiler names over to it.
set(CMAKE_C_COMPILER ${KEYHOP_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KEYHOP_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KEYHOP_MINGW}-windres)
set(CMAKE_AR ${KEYHOP_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${KEYHOP_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${KEYHOP_MINGW})
# Programs from the build machine, libraries and headers from the target's root (and the prefixes given).
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs that need only the system's DLLs, stripped, with no build date in their headers, so that two
# builds are the same byte for byte.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -s -Wl,--no-insert-timestamp")
