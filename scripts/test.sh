#!/usr/bin/env bash
# Installs what is missing, builds the release and the sanitizer configurations from scratch if needed,
# and runs every test suite in both.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
status=0
for config in release asan; do
  dir=$(bash scripts/build.sh "$config")
  echo "== tests: $config"
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" || status=1
done
exit $status
