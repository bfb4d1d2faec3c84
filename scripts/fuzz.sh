#!/usr/bin/env bash
# Builds the record fuzzer with clang and runs it for a bounded time (seconds,
# default 60). Exits non-zero on any crash, leak or sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bash scripts/setup.sh
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILLORY_FUZZ=ON -DQUILLORY_TESTS=OFF -DQUILLORY_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_records
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp fuzz/corpus/* "$work/"
"$build/fuzz/fuzz_records" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -print_final_stats=1 "$work" 2>&1 | tail -n 25
echo "fuzz: $seconds s without a crash"
