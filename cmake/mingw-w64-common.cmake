# The part of the mingw-w64 toolchain that both Windows builds share; the including
# file names the target (TORVIK_MINGW_TARGET) and the processor.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${TORVIK_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TORVIK_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${TORVIK_MINGW_TARGET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TORVIK_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
