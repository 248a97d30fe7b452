#!/bin/bash
# The test command: installs what is missing, builds the release and the
# ASan+UBSan configurations and runs every test in both, with an Xvfb of its
# own for the tests that drive a real X11 window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh

jobs=$(nproc)
cmake --preset default
cmake --build --preset default -j "$jobs"
cmake --preset asan
cmake --build --preset asan -j "$jobs"

# A display number nobody uses.
n=90
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
export PX_XVFB_DISPLAY=":$n"
export PX_REQUIRE_XVFB=1   # the X11 tests fail rather than skip

ctest --preset default -j "$jobs"
ctest --preset asan -j "$jobs"
