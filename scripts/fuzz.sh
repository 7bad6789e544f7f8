#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, ASan and UBSan in build/fuzz and runs each for a bounded time
# from its committed seed corpus: the JSON reader for FUZZ_SECONDS (default 60), the content-package reader for
# BUNDLE_FUZZ_SECONDS (default 20). Exits non-zero when either finds a crash.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build/fuzz
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
    -DVELTO_FUZZ=ON -DVELTO_SANITIZE=ON -DVELTO_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$dir" --target velto_json_fuzz velto_bundle_fuzz -j "$(nproc)" >&2

# run TITLE TARGET CORPUS SECONDS MAX_LEN
# Memory is bounded too: no input of 64 KB may make a reader hold more than 256 MB at once or 1 GB in all.
run() {
  # The run may add inputs to its corpus; keep the committed seeds as they are.
  local work
  work=$(mktemp -d)
  cp "$3"/* "$work"/
  echo "== fuzz: $1 for ${4}s"
  local status=0
  "$dir/tests/fuzz/$2" -max_total_time="$4" -max_len="$5" -timeout=10 -rss_limit_mb=1024 -malloc_limit_mb=256 \
    -print_final_stats=1 -artifact_prefix="$dir/crash-$2-" "$work" 2>&1 | tail -n 25 || status=$?
  rm -rf "$work"
  return $status
}
status=0
run "JSON reader" velto_json_fuzz tests/fuzz/corpus "${FUZZ_SECONDS:-60}" 65536 || status=1
run "content-package reader" velto_bundle_fuzz tests/fuzz/bundle-corpus "${BUNDLE_FUZZ_SECONDS:-20}" 65536 || status=1
exit $status
