#!/usr/bin/env bash
# Makes the release: dist/Torvik-<version>-win64.zip and -win32.zip, each holding one folder
# with the stripped Torvik.exe, the user guide in English and Chinese, and SHA256SUMS.
#   scripts/package.sh [--no-build] [--out DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TORVIK_BUILD:-$root/build}
out=$root/dist
build_first=1
while (($#)); do
  case "$1" in
    --no-build) build_first=0 ;;
    --out) out=$(realpath -m "$2"); shift ;;
    -h|--help) sed -n '2,4p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "package.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
# Every step takes its time from the last commit (or SOURCE_DATE_EPOCH), never from the
# clock, so the same commit packs the same zip: the files' dates in it, and the PE header's
# time stamp, which strip writes from SOURCE_DATE_EPOCH and otherwise from the clock.
stamp=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || true)}
[[ -n "$stamp" ]] || { echo "package.sh: not a git checkout: set SOURCE_DATE_EPOCH" >&2; exit 1; }
export SOURCE_DATE_EPOCH=$stamp

if ((build_first)); then
  "$root/scripts/install-deps.sh"
  "$root/scripts/build.sh"
fi

# The version is the one the exe's version block carries (FILEVERSION a,b,c,d).
version=$(sed -n 's/^ *FILEVERSION *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1.\2.\3.\4/p' \
          "$root/src/ui/resources/Torvik.rc")
[[ -n "$version" ]] || { echo "package.sh: no FILEVERSION in Torvik.rc" >&2; exit 1; }

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$out"
# build folder, strip tool
declare -A strip_tool=([win64]=x86_64-w64-mingw32-strip [win32]=i686-w64-mingw32-strip)
for arch in win64 win32; do
  name="Torvik-$version-$arch"
  folder="$stage/$name"
  mkdir -p "$folder"
  exe="$build/$arch/bin/Torvik.exe"
  [[ -f "$exe" ]] || { echo "package.sh: $exe is not built" >&2; exit 1; }
  "${strip_tool[$arch]}" -o "$folder/Torvik.exe" "$exe"
  # Notepad on Windows 7 reads UTF-8 only with a byte-order mark, and wants CR LF.
  for guide in UserGuide-en.txt UserGuide-zh.txt; do
    { printf '\xef\xbb\xbf'; sed 's/$/\r/' "$root/docs/$guide"; } >"$folder/$guide"
  done
  (cd "$folder" && sha256sum Torvik.exe UserGuide-en.txt UserGuide-zh.txt >SHA256SUMS)
  # Same dates, modes and order whatever the umask, file system or clock of this machine.
  chmod 755 "$folder" "$folder/Torvik.exe"
  chmod 644 "$folder"/*.txt "$folder/SHA256SUMS"
  find "$folder" -exec touch -d "@$stamp" {} +
  rm -f "$out/$name.zip"
  (cd "$stage" && TZ=UTC zip -q -X "$out/$name.zip" "$name/" \
     "$name/SHA256SUMS" "$name/Torvik.exe" "$name/UserGuide-en.txt" "$name/UserGuide-zh.txt")
  echo "$out/$name.zip"
done
(cd "$out" && sha256sum "Torvik-$version-win64.zip" "Torvik-$version-win32.zip" >SHA256SUMS)
