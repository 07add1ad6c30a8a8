#!/bin/sh
# Installs what is missing, builds the sanitizer test configuration and runs
# every test through CTest. Exits non-zero on any failure.
set -e
cd "$(dirname "$0")"
tools/install-deps.sh
# Lets ccache share results between checkouts.
export CCACHE_BASEDIR="$(pwd)"
GEN=""
if command -v ninja >/dev/null 2>&1; then GEN="-G Ninja"; fi
JOBS=$(nproc 2>/dev/null || echo 2)
# shellcheck disable=SC2086
cmake -S . -B build/test $GEN -DCMAKE_BUILD_TYPE=Debug -DQVR_SANITIZE=ON -DQVR_TESTS=ON -DQVR_BENCH=ON
cmake --build build/test --parallel "$JOBS"

# The play-through of the real program runs in a release build too.
if [ $# -eq 0 ]; then
  # shellcheck disable=SC2086
  cmake -S . -B build/release $GEN -DCMAKE_BUILD_TYPE=Release -DQVR_TESTS=ON -DQVR_BENCH=OFF
  cmake --build build/release --parallel "$JOBS" --target test_road
fi

# GL tests need an X display: use a virtual one with Mesa's software renderer.
export LIBGL_ALWAYS_SOFTWARE=1
if [ -z "$DISPLAY" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" tools/run-ctest.sh "$JOBS" "$@"
fi
exec tools/run-ctest.sh "$JOBS" "$@"
