#!/usr/bin/env bash
# The test command: installs what it needs, builds every build and runs every suite: unit and
# scenario tests, the same under AddressSanitizer and UBSan, the check of the built
# executables, and end to end under Wine (the 64-bit exe, and the 32-bit one where Wine can).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TORVIK_BUILD:-$root/build}
jobs=${TORVIK_JOBS:-2}
# A verbose ctest (each test's own lines as they come) without ctest's set-up lines.
without_ctest_setup() {
  grep --line-buffered -v -E \
    '^$|^test [0-9]+$|^[0-9]+: (Test command|Working Directory|Environment variables|Test timeout computed)|^[0-9]+:  [A-Z][A-Z0-9_]*=|^(Internal ctest|UpdateCTestConfiguration|Constructing a list|Done constructing|Updating test list|Added [0-9]+ tests|Checking test dependency)'
}
echo "== installing what is missing of the Debian packages"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

echo "== build sanitize: the unit tests with AddressSanitizer and UBSan in $build/sanitize"
cmake -S "$root" -B "$build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DTORVIK_SANITIZE=ON >/dev/null
cmake --build "$build/sanitize" -j "$jobs" --target torvik_unit_tests

echo "== build fuzz: the parsers' fuzz targets with clang's libFuzzer, ASan and UBSan in $build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build/fuzz" -DCMAKE_BUILD_TYPE=Debug -DTORVIK_FUZZ=ON >/dev/null
cmake --build "$build/fuzz" -j "$jobs"

echo "== suite: unit and scenario tests"
ctest --test-dir "$build/native" -L unit -j "$jobs" --output-on-failure
echo "== suite: unit and scenario tests under the sanitizers"
ctest --test-dir "$build/sanitize" -L unit -j "$jobs" --output-on-failure
echo "== suite: the parsers under the fuzzer, 20 s each from the seeds in tests/fuzz/corpus (runs made, or the fault)"
ctest --test-dir "$build/fuzz" -L fuzz -j "$jobs" --output-on-failure --verbose | without_ctest_setup
echo "== suite: the scripts (the Wine loader they call, whether the 32-bit exe can run here)"
ctest --test-dir "$build/native" -L scripts --output-on-failure
echo "== suite: the built Torvik.exe files (system DLLs only, Windows 7, machine type, manifest)" \
     "and the release made again from a copy of the sources in another folder, byte for byte:" \
     "it builds while the end-to-end scenarios mostly wait, and its outcome follows theirs"
release_log="$build/native/release-suite.log"
ctest --test-dir "$build/native" -L release --output-on-failure >"$release_log" 2>&1 &
release_pid=$!
echo "== suite: end to end under Wine, five lanes side by side (screenshots in $build/native/e2e/screenshots," \
     "$build/native/e2e/waiting/screenshots, $build/native/e2e/waiting2/screenshots," \
     "$build/native/e2e/waiting3/screenshots and $build/native/e2e/service/screenshots)"
source "$root/scripts/wine-env.sh"
wine32_reason=$(wine32_unavailable_reason)
[[ -z $wine32_reason ]] || echo "32-bit end to end skipped: $wine32_reason"
# Verbose, so that each scenario's name shows as it starts; ctest's own set-up lines are left out,
# and so are Python's notes on files the tests leave to the garbage collector.
export PYTHONWARNINGS=ignore::ResourceWarning
# Five lanes side by side, each in a prefix of its own (tests/e2e/CMakeLists.txt).
e2e_status=0
ctest --test-dir "$build/native" -L e2e -j 5 --output-on-failure --verbose | without_ctest_setup || e2e_status=$?
echo "== suite: the built Torvik.exe files and the reproducible release (run beside the end-to-end suite)"
release_status=0
wait "$release_pid" || release_status=$?
cat "$release_log"
[[ $e2e_status -eq 0 && $release_status -eq 0 ]]
