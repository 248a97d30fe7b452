#!/bin/bash
# The test command: installs what is missing, builds the release, the
# ASan+UBSan and the package's (hardened) configurations and runs every test
# in each, with an Xvfb of its own for the tests that drive a real X11 window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh

jobs=$(nproc)
cmake --preset default
cmake --build --preset default -j "$jobs"
cmake --preset asan
cmake --build --preset asan -j "$jobs"
cmake --preset package   # Debian's hardened build flags, for the package
cmake --build --preset package -j "$jobs"

source tools/xvfb.sh
trap px_stop_xvfb EXIT
px_start_xvfb 1280x1024x24
export PX_XVFB_DISPLAY
export PX_REQUIRE_XVFB=1   # the X11 tests fail rather than skip

ctest --preset default -j "$jobs"
ctest --preset asan -j "$jobs"
ctest --preset package -j "$jobs"

# The Debian package: built hardened, then installed with apt into a clean
# Debian 12 root.
rm -rf build/package
cpack --preset package
bash tools/package-hardening.sh build/package/paxmora_*.deb
bash tools/package-test.sh build/package/paxmora_*.deb
