# Cross build for 64-bit Windows with the POSIX-threads flavour of mingw-w64.
set(TORVIK_MINGW_TARGET x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
