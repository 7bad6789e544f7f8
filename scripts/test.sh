#!/usr/bin/env bash
# Installs what is missing, builds the release and the sanitizer configurations from scratch if needed,
# fuzzes the JSON and content-package readers for a bounded time, and runs every test suite in both configurations.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
status=0
dirs=()
for config in release asan; do
  dirs+=("$(bash scripts/build.sh "$config")")
done
bash scripts/fuzz.sh || status=1
for dir in "${dirs[@]}"; do
  echo "== tests: $dir"
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" || status=1
done
exit $status
