#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds everything and runs every test: the fuzz target for a bounded time, the whole
# suite under AddressSanitizer and UndefinedBehaviorSanitizer, then the whole suite as shipped.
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
