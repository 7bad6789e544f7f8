#!/bin/sh
# Every engine symbol a module takes from the program that loads it must be exported by that program:
# a missing one makes the module fail to load at run time (the window's web engine would fall back to the
# in-app panel). Usage: check_module_exports.sh PROGRAM MODULE
set -eu
program=$1
module=$2
needed=$(nm -D --undefined-only "$module" | awk '{print $NF}' | grep -E '^_Z(N|NK|TV|TI|TS)[0-9]*velto' || true)
[ -n "$needed" ] || { echo "no engine symbols needed by $module (nm failed?)"; exit 1; }
exported=$(nm -D --defined-only "$program" | awk '{print $NF}')
missing=0
for symbol in $needed; do
    if ! printf '%s\n' "$exported" | grep -qxF "$symbol"; then
        echo "missing in $(basename "$program"): $symbol"
        missing=1
    fi
done
[ "$missing" -eq 0 ] && echo "$(basename "$program") exports all $(printf '%s\n' "$needed" | wc -l) engine symbols $(basename "$module") needs"
exit "$missing"
