#!/usr/bin/env bash
# Builds the JSON reader's fuzz target with clang, libFuzzer, ASan and UBSan in build/fuzz and runs it for a
# bounded time (FUZZ_SECONDS, default 60) from the committed seed corpus. Exits non-zero when it finds a crash.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
dir=build/fuzz
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
    -DVELTO_FUZZ=ON -DVELTO_SANITIZE=ON -DVELTO_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$dir" --target velto_json_fuzz -j "$(nproc)" >&2
# The run may add inputs to its corpus; keep the committed seeds as they are.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp tests/fuzz/corpus/* "$work"/
echo "== fuzz: JSON reader for ${seconds}s"
"$dir/tests/fuzz/velto_json_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$dir/crash-" "$work" 2>&1 | tail -n 25
exit "${PIPESTATUS[0]}"
