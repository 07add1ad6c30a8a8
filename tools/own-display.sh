#!/bin/sh
# Runs a command on a virtual display of its own (Xvfb picks a free number
# itself, so several can start at once) and ends the display after it.
# Usage: tools/own-display.sh <command> [arguments...]
# The display never resets: a server resets when its last client leaves and
# drops the connections that come meanwhile, as when a test starts the game
# again right after the first one ended.
fifo=$(mktemp -u /tmp/own-display.XXXXXX)
mkfifo "$fifo" || exit 1
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
read -r number <"$fifo"
rm -f "$fifo"
if [ -z "$number" ]; then
  echo "own-display: Xvfb did not start" >&2
  exit 1
fi
DISPLAY=":$number" "$@"
status=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
exit $status
