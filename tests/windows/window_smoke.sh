#!/usr/bin/env bash
# Starts quib-converter.exe under Wine on a virtual X display and looks at it from outside with
# window_probe.exe (in the same Wine prefix and display). The prefix is the window tests' own, as
# the last step stops its Wine server, and with it any Wine process a failure left running.
# Usage: window_smoke.sh PREFIX PROBE_EXE WINDOW_EXE QUIBCONV_EXE CONTAINER
set -euo pipefail
prefix=$1 probe=$2 window=$3 quibconv=$4 container=$5

export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
work=$(mktemp -d)
xvfb=""
finish() {
  wineserver -k >/dev/null 2>&1 || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

# Xvfb picks a free display number and writes it to the descriptor given.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
while [ ! -s "$work/display" ]; do
  kill -0 "$xvfb" 2>/dev/null || { cat "$work/xvfb.log" >&2; echo "error: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
export DISPLAY=":$(head -n1 "$work/display")"

status=0
wine "$probe" check "$(winepath -w "$window")" "$(winepath -w "$quibconv")" \
  "$(winepath -w "$container")" </dev/null >"$work/probe.log" 2>&1 || status=$?
cat "$work/probe.log"
exit $status
