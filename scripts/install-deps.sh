#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the run need; skips what is present.
set -euo pipefail
packages=(cmake make g++ googletest libgtest-dev python3
          g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
          g++-mingw-w64-i686-posix binutils-mingw-w64-i686 zip x11vnc
          wine wine64 wine32:i386 fonts-wine xvfb imagemagick fonts-wqy-microhei prometheus
          fonts-arphic-uming python3-fonttools)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # 32-bit Wine (for the 32-bit exe's end-to-end run) comes from the i386 architecture.
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi
