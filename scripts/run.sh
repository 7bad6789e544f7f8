#!/usr/bin/env bash
# Installs what is missing, builds what the app needs (the velto program, with the demo backend it embeds; not
# the tests or benchmarks) in the release configuration and starts the app against the embedded demo backend:
# in its window when a display is present, otherwise the headless tour of every page, whose screenshots it names
# at the end. Arguments go to velto.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
echo "run: building velto (the app and its embedded demo backend)" >&2
dir=$(VELTO_TARGETS="velto" bash scripts/build.sh release)
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$dir/host/velto" "$@"
fi
out="$dir/tour"
echo "run: no display (\$DISPLAY and \$WAYLAND_DISPLAY are empty), so no window: playing the tour headless instead" >&2
status=0
"$dir/host/velto" --headless --out "$out" "$@" || status=$?
echo "run: the screenshots are in $(cd "$out" && pwd)" >&2
exit $status
