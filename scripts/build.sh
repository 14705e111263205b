#!/usr/bin/env bash
# Builds the three builds into build/ (or $TORVIK_BUILD):
#   win64   Torvik.exe for 64-bit Windows and the Win32 tools          build/win64/bin
#   win32   Torvik.exe for 32-bit Windows and the UI driver that reads it build/win32/bin
#   native  the tests and the Linux tools                               build/native/bin
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TORVIK_BUILD:-$root/build}
jobs=${TORVIK_JOBS:-2}
source "$root/scripts/wine-env.sh"
# The 32-bit exe is always built and checked; it runs end to end only where Wine can run it.
wine32_reason=$(wine32_unavailable_reason)

echo "== build win64: Torvik.exe (x86-64) and the Win32 tools in $build/win64/bin"
cmake -S "$root" -B "$build/win64" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
      -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/win64" -j "$jobs"

echo "== build win32: Torvik.exe (x86) in $build/win32/bin"
cmake -S "$root" -B "$build/win32" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-i686.cmake" \
      -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/win32" -j "$jobs" --target Torvik uidriver

echo "== build native: tests and Linux tools in $build/native/bin"
cmake -S "$root" -B "$build/native" -DCMAKE_BUILD_TYPE=Debug \
      -DTORVIK_WIN64_BIN="$build/win64/bin" -DTORVIK_WIN32_BIN="$build/win32/bin" \
      -DTORVIK_E2E_WIN32="$([[ -z $wine32_reason ]] && echo ON || echo OFF)" >/dev/null
cmake --build "$build/native" -j "$jobs"
