#!/usr/bin/env bash
# Configures and builds one configuration: release (default), debug or asan. Prints the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
config=${1:-release}
case "$config" in
  release) flags=(-DCMAKE_BUILD_TYPE=Release) ;;
  debug)   flags=(-DCMAKE_BUILD_TYPE=Debug) ;;
  asan)    flags=(-DCMAKE_BUILD_TYPE=Debug -DVELTO_SANITIZE=ON -DVELTO_BUILD_BENCH=OFF) ;;
  *) echo "build.sh: unknown configuration '$config' (release, debug, asan)" >&2; exit 2 ;;
esac
# Unity builds: a clean build of both configurations fits a 2-core machine. File-local names must therefore be
# unique within a target (see README).
flags+=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=12)
dir=build/$config
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
fi
# VELTO_TARGETS="velto" builds only those targets (and what they need) instead of everything.
cmake --build "$dir" -j "${VELTO_JOBS:-$(nproc)}" ${VELTO_TARGETS:+--target $VELTO_TARGETS} >&2
echo "$dir"
