# Sourced by the scripts that need an X server of their own:
#   px_start_xvfb [WIDTHxHEIGHTxDEPTH]   (default 1024x768x24)
# starts an Xvfb and sets PX_XVFB_DISPLAY (":N") and PX_XVFB_PID;
# px_stop_xvfb ends it.  Xvfb picks a free display number itself and writes
# it to fd 3 once it accepts clients, so runs at the same time (another
# build, another checkout) never share one.  -noreset, as a desktop's server
# stays up: one that resets after its last client makes the next program
# wait about 50 ms.
px_start_xvfb() {
  local screen=${1:-1024x768x24} numbers n=""
  numbers=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$numbers" >/dev/null 2>&1 &
  PX_XVFB_PID=$!
  for _ in $(seq 200); do
    n=$(head -n 1 "$numbers")
    [ -n "$n" ] && break
    kill -0 "$PX_XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$numbers"
  if [ -z "$n" ]; then
    echo "Xvfb did not start" >&2
    px_stop_xvfb
    return 1
  fi
  PX_XVFB_DISPLAY=":$n"
}

px_stop_xvfb() {
  if [ -n "${PX_XVFB_PID:-}" ]; then
    kill "$PX_XVFB_PID" 2>/dev/null || true
    wait "$PX_XVFB_PID" 2>/dev/null || true
  fi
  PX_XVFB_PID=""
}
