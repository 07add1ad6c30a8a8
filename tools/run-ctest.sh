#!/bin/sh
# Runs the sanitizer build's tests, then (with no filter given) the road
# play-through of the release build. Called by test.sh under a display.
# Usage: tools/run-ctest.sh <jobs> [ctest arguments...]
set -e
cd "$(dirname "$0")/.."
JOBS=$1
shift
(cd build/test && ctest --output-on-failure --parallel "$JOBS" "$@")
if [ $# -eq 0 ]; then
  cd build/release && ctest --output-on-failure -R '^Road\.'
fi
