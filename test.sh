#!/bin/sh
# Installs what is missing, builds the sanitizer test configuration and runs
# every test through CTest. Exits non-zero on any failure.
set -e
cd "$(dirname "$0")"
tools/install-deps.sh
GEN=""
if command -v ninja >/dev/null 2>&1; then GEN="-G Ninja"; fi
# CMAKE_BUILD_PARALLEL_LEVEL caps the build's jobs and CTEST_PARALLEL_LEVEL
# the tests run at once, as CMake users expect; each is one a processor
# without it. A --parallel among the arguments (for CTest) wins for the tests.
CPUS=$(nproc 2>/dev/null || echo 2)
BUILD_JOBS=${CMAKE_BUILD_PARALLEL_LEVEL:-$CPUS}
TEST_JOBS=${CTEST_PARALLEL_LEVEL:-$CPUS}
# Only what the tests run is built: the benchmarks and the asset tools the
# tests do not call are left to ./run.sh and the benchmark configuration.
# shellcheck disable=SC2086
cmake -S . -B build/test $GEN -DCMAKE_BUILD_TYPE=Debug -DQVR_SANITIZE=ON -DQVR_TESTS=ON \
  -DQVR_BENCH=OFF -DQVR_TOOLS=OFF
cmake --build build/test --parallel "$BUILD_JOBS"

# GL tests need an X display: use a virtual one with Mesa's software renderer.
# An X server resets whenever its last client leaves and drops the
# connections that come meanwhile: a test starting as another ended would
# find no display. The shared one never resets.
export LIBGL_ALWAYS_SOFTWARE=1
cd build/test
if [ -z "$DISPLAY" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" ctest --output-on-failure --parallel "$TEST_JOBS" "$@"
fi
exec ctest --output-on-failure --parallel "$TEST_JOBS" "$@"
