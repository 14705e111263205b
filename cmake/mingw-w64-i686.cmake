# Cross build for 32-bit Windows (x86) with the POSIX-threads flavour of mingw-w64.
set(TORVIK_MINGW_TARGET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
