#!/bin/sh
# Runs one command on the X server named by DISPLAY (normally a fresh one from
# `xvfb-run -a`) with the openbox window manager in charge, so that windows get title
# bars, frames, focus and placement as on a desktop. The command's exit status is ours.
set -u
if ! command -v openbox >/dev/null 2>&1; then
  echo "with_window_manager: openbox is not installed" >&2
  exit 1
fi
state=$(mktemp -d)
# openbox runs the startup command once it manages the screen.
openbox --sm-disable --startup "touch $state/ready" >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null; wait "$wm" 2>/dev/null; rm -rf "$state"' EXIT
tries=0
while [ ! -e "$state/ready" ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 1000 ] || ! kill -0 "$wm" 2>/dev/null; then
    echo "with_window_manager: openbox did not start" >&2
    exit 1
  fi
  sleep 0.01
done
QT_QPA_PLATFORM=xcb "$@"
