# Sourced by the scripts that run Wine: which loader to call, and whether 32-bit Windows
# programs can run here.
#
# Debian's `wine` launcher prefers the 32-bit loader whenever wine32 is installed, even for a
# 64-bit program, so on a machine whose kernel runs no i386 programs every call through it
# fails. The scripts call the 64-bit loader and server by name instead; Wine hands a 32-bit
# exe started with the 64-bit loader on to the 32-bit one by itself.
wine_dir=${TORVIK_WINE_DIR:-/usr/lib/wine}
export WINELOADER="$wine_dir/wine64" WINESERVER="$wine_dir/wineserver64"
wine64() { "$WINELOADER" "$@"; }
wineserver64() { "$WINESERVER" "$@"; }

# Tries a 96-byte static i386 program that only exits with status 42: the kernel either runs
# it or refuses it ("Exec format error" where the kernel has no i386 support). The ELF machine
# byte is a parameter so that the refusal can be tried on any machine (an unknown machine).
i386_programs_run() {
  local machine=${1:-003} dir program status=0
  dir=$(mktemp -d)
  program="$dir/exit42"
  {
    printf '\177ELF\001\001\001\000\000\000\000\000\000\000\000\000'        # 32-bit, little-endian
    printf "\\002\\000\\$machine\\000\\001\\000\\000\\000\\124\\200\\004\\010\\064\\000\\000\\000"
    printf '\000\000\000\000\000\000\000\000\064\000\040\000\001\000\000\000\000\000\000\000'
    printf '\001\000\000\000\000\000\000\000\000\200\004\010\000\200\004\010'  # one loaded segment
    printf '\140\000\000\000\140\000\000\000\005\000\000\000\000\020\000\000'
    printf '\270\001\000\000\000\273\052\000\000\000\315\200'                # exit(42)
  } >"$program"
  chmod +x "$program"
  "$program" 2>/dev/null || status=$?
  rm -rf "$dir"
  ((status == 42))
}

# Prints nothing when the 32-bit Torvik.exe can run under Wine here, and why not otherwise.
wine32_unavailable_reason() {
  if ! i386_programs_run; then
    echo "this machine cannot run i386 programs"
  elif [[ ! -x "$wine_dir/wine" ]]; then
    echo "32-bit Wine (wine32:i386) is not installed"
  elif ! "$wine_dir/wine" --version >/dev/null 2>&1; then
    echo "the 32-bit Wine loader ($wine_dir/wine) does not start"
  fi
}
