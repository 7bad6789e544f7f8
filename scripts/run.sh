#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts the app against the embedded demo backend.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
dir=$(bash scripts/build.sh release)
exec "$dir/host/velto" "$@"
