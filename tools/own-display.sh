#!/bin/sh
# Runs a command on a virtual display of its own (Xvfb picks a free number
# itself, so several can start at once) and ends the display after it.
# Usage: tools/own-display.sh <command> [arguments...]
# The display never resets: a server resets when its last client leaves and
# drops the connections that come meanwhile, as when a test starts the game
# again right after the first one ended.
# Xvfb hands its number over through a fifo in a folder of its own under the
# temporary folder ($TMPDIR, else /tmp), removed once the number is read.
dir=$(mktemp -d "${TMPDIR:-/tmp}/own-display.XXXXXX") || exit 1
fifo="$dir/number"
if ! mkfifo "$fifo"; then
  rmdir "$dir"
  exit 1
fi
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
# A server that neither starts nor fails is not waited for without end.
number=$(timeout 60 sh -c 'read -r number <"$1" && echo "$number"' own-display "$fifo")
rm -rf "$dir"
if [ -z "$number" ]; then
  echo "own-display: Xvfb did not start" >&2
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  exit 1
fi
DISPLAY=":$number" "$@"
status=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
exit $status
