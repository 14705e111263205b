#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the run need; skips what is present.
# 32-bit Wine (for the 32-bit exe's end-to-end run) only where the kernel runs i386 programs.
set -euo pipefail
source "$(dirname "$0")/wine-env.sh"
packages=(cmake make g++ googletest libgtest-dev python3
          g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
          g++-mingw-w64-i686-posix binutils-mingw-w64-i686 zip x11vnc
          xvfb wine wine64 fonts-wine imagemagick fonts-wqy-microhei prometheus
          fonts-arphic-uming python3-fonttools clang libclang-rt-14-dev
          nlohmann-json3-dev)
with_i386=0
if i386_programs_run; then
  with_i386=1
  packages+=(wine32:i386)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if ((with_i386)); then
    dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  fi
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi
