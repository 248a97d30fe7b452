#!/bin/bash
# The test command: installs what is missing, builds the release, the
# ASan+UBSan and the package's (hardened) configurations and runs every test
# in each, with an Xvfb of its
# own for the tests that drive a real X11 window.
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

# Xvfb picks a free display number itself and writes it to fd 3 when ready.
dfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dfile" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -f "$dfile"' EXIT
for _ in $(seq 100); do [ -s "$dfile" ] && break; sleep 0.1; done
n=$(head -n 1 "$dfile")
[ -n "$n" ] || { echo "Xvfb did not start" >&2; exit 1; }
export PX_XVFB_DISPLAY=":$n"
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
