#!/bin/sh
# Installs what is missing, builds the release program and starts the game on assets/.
set -e
cd "$(dirname "$0")"
ROOT=$(pwd)
tools/install-deps.sh
GEN=""
if command -v ninja >/dev/null 2>&1; then GEN="-G Ninja"; fi
# shellcheck disable=SC2086
cmake -S . -B build/release $GEN -DCMAKE_BUILD_TYPE=Release -DQVR_TESTS=OFF -DQVR_BENCH=OFF >/dev/null
# CMAKE_BUILD_PARALLEL_LEVEL caps the build's jobs, as CMake users expect;
# without it, one job a processor.
JOBS=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
cmake --build build/release --target tovereld2 --parallel "$JOBS"

cd "$ROOT"
# The game reads assets/ from the folder given by -wd=.
if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ]; then
  echo "run.sh: no display found; starting the game on a virtual display (Xvfb)"
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$ROOT/build/release/tovereld2" "-wd=$ROOT" "$@"
fi
exec "$ROOT/build/release/tovereld2" "-wd=$ROOT" "$@"
