#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds everything and runs every test: the fuzz target for a bounded time, the whole
# suite under AddressSanitizer and UndefinedBehaviorSanitizer, then the whole suite as shipped.
# The Windows program and its suite under Wine follow when the Windows libraries are built
# already, or with VELMORIX_WINDOWS=1, which builds them first (about 25 minutes on 8 cores,
# too long for CI's ten).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test

jobs=$(nproc)
fuzz_seconds=${VELMORIX_FUZZ_SECONDS:-60}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
mkdir -p build/fuzz/corpus
cp solver/fuzz/seeds/* build/fuzz/corpus/
echo "Fuzzing findRoots for ${fuzz_seconds} s"
build/fuzz/solver/fuzz/fuzz_find_roots -max_total_time="$fuzz_seconds" -max_len=4096 \
  -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 build/fuzz/corpus 2>build/fuzz/fuzz.log ||
  { tail -n 60 build/fuzz/fuzz.log; exit 1; }
grep -E '^(stat::number_of_executed_units|Done)' build/fuzz/fuzz.log || true

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

if [ "${VELMORIX_WINDOWS:-0}" = 1 ] || bash scripts/windows-toolchain.sh cached 2>/dev/null; then
  bash scripts/deps.sh windows
  VELMORIX_WINDOWS_PREFIX=$(bash scripts/windows-toolchain.sh prefix)
  export VELMORIX_WINDOWS_PREFIX
  cmake --preset windows >/dev/null
  cmake --build --preset windows -j "$jobs"
  ctest --preset windows
else
  echo "Windows suite skipped: its libraries are not built yet; VELMORIX_WINDOWS=1 bash scripts/test.sh builds them once and runs it"
fi
