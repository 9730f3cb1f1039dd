#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds everything and runs every test: the fuzz target for a bounded time, the whole
# suite under AddressSanitizer and UndefinedBehaviorSanitizer, then the whole suite as shipped.
# Then the Windows program and its suite under Wine. Their libraries are built once per
# machine (about 30 minutes on 8 cores) and reused after. CI builds them only when
# VELMORIX_WINDOWS=1: its runs must stay within ten minutes. VELMORIX_WINDOWS=0 skips the
# Windows suite anywhere.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test

jobs=$(nproc)
fuzz_seconds=${VELMORIX_FUZZ_SECONDS:-60}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
rm -rf build/fuzz/long
mkdir -p build/fuzz/corpus build/fuzz/long
cp solver/fuzz/seeds/* build/fuzz/corpus/
# An input is the three fields a, b, c split by tabs. A field holds up to 32767 characters,
# each up to three bytes of UTF-8. libFuzzer grows its inputs slowly, so a quarter of the
# time goes to inputs that start at that length: long numbers, and long runs of a blank of
# three bytes (U+2009).
max_len=$((3 * 32767 * 3 + 2))
digits=$(head -c 32765 /dev/zero | tr '\0' 7)
printf '0,%s\t-%s9\t%s,5' "$digits" "$digits" "$digits" >build/fuzz/long/numbers
blanks=$(printf '\u2009%.0s' $(seq 32766))
printf '%s1\t%s-3\t%s2' "$blanks" "$blanks" "$blanks" >build/fuzz/long/blanks
long_seconds=$((fuzz_seconds / 4))
: >build/fuzz/fuzz.log
for run in "corpus $((fuzz_seconds - long_seconds))" "long $long_seconds"; do
  read -r corpus seconds <<<"$run"
  [ "$seconds" -gt 0 ] || continue # libFuzzer takes 0 for no limit at all
  echo "Fuzzing findRoots for ${seconds} s (build/fuzz/$corpus, inputs up to $max_len bytes)"
  build/fuzz/solver/fuzz/fuzz_find_roots -max_total_time="$seconds" -max_len="$max_len" \
    -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 "build/fuzz/$corpus" 2>>build/fuzz/fuzz.log ||
    { tail -n 60 build/fuzz/fuzz.log; exit 1; }
done
grep -E '^(stat::number_of_executed_units|Done)' build/fuzz/fuzz.log || true

# deps.sh has installed every tool the tests need: one that is still missing is an error
# here, not a test left out. The checks of our own .deb are asked for too.
require_tools=(-DVELMORIX_REQUIRE_TEST_TOOLS=ON)
cmake --preset asan "${require_tools[@]}" -DVELMORIX_PACKAGING_TESTS=ON >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

cmake --preset default "${require_tools[@]}" -DVELMORIX_PACKAGING_TESTS=ON >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

cached=0
bash scripts/windows-toolchain.sh cached 2>/dev/null && cached=1
windows=${VELMORIX_WINDOWS:-}
if [ -z "$windows" ]; then
  if [ "${CI:-}" != true ] || [ "$cached" = 1 ]; then windows=1; else windows=0; fi
fi
if [ "$windows" = 1 ]; then
  [ "$cached" = 1 ] ||
    echo "Building the Windows libraries once, from Debian's sources (about 30 minutes on 8 cores)"
  bash scripts/windows-configure.sh "${require_tools[@]}"
  cmake --build --preset windows -j "$jobs"
  ctest --preset windows
else
  echo "Windows suite skipped (VELMORIX_WINDOWS=0, or CI without its libraries built);" \
    "VELMORIX_WINDOWS=1 bash scripts/test.sh builds them once and runs it"
fi
