#!/bin/bash
# The main job: installs what is missing, builds Paxmora, writes a sample
# charge record file around today's date and starts Paxmora on it.
#
# With a usable display (DISPLAY) the window opens there; close it as usual.
# Without one, Paxmora runs with "-L" under an Xvfb of its own: the window is
# saved as build/run/paxmora.png, the report PAXMORA.LOG is shown, and the
# window is then closed the way a window manager closes it.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/xvfb.sh
bash tools/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target paxmora xshot

run=build/run
mkdir -p "$run"
if ! bash tools/sample-records "$run/records.txt" || [ ! -s "$run/records.txt" ]; then
  echo "run.sh: the sample charge record file $run/records.txt could not be made" >&2
  exit 1
fi
# A copy of the program with its own settings beside it (paxmora.ini).
cp build/default/app/paxmora "$run/paxmora"
if [ ! -e "$run/paxmora.ini" ]; then
  printf '[Path]\r\nZovLogPath=%s\r\n' "$PWD/$run/records.txt" >"$run/paxmora.ini"
fi
cd "$run"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  echo "Paxmora on $DISPLAY, reading $PWD/records.txt"
  exec ./paxmora "$@"
fi

# No display: an Xvfb of our own.
trap px_stop_xvfb EXIT
px_start_xvfb
export DISPLAY=$PX_XVFB_DISPLAY
xshot=../default/tools/xshot/xshot

rm -f PAXMORA.LOG
./paxmora -L &
pax=$!
# Waits until the window shows its painted graph.
if ! win=$("$xshot" wait Paxmora 20000); then
  echo "run.sh: the Paxmora window did not appear" >&2
  kill $pax 2>/dev/null || true
  exit 1
fi
"$xshot" grab "$win" paxmora.png
echo "Window \"$(xdotool getwindowname "$win")\" saved as $PWD/paxmora.png"
echo
echo "Report $PWD/PAXMORA.LOG:"
iconv -f CP932 -t UTF-8 PAXMORA.LOG | tr -d '\r'
echo
"$xshot" close "$win"
status=0
wait $pax || status=$?
echo "Paxmora closed (exit status $status); settings kept in $PWD/paxmora.ini"
exit $status
