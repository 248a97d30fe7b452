#!/bin/bash
# The part of tools/package-test.sh that drives the installed program's
# window from outside the clean root, on an Xvfb of its own: root, then an
# ordinary user, each starting with no settings at all, cancelling the
# first-start dialog, moving the window, closing it and starting again.
# Each must get their own position back from their own
# ~/.config/paxmora/paxmora.ini (its directories made 0700), and nothing is
# ever read or written beside /usr/bin/paxmora.
#
#   package-test-x11.sh ROOT XSHOT
#
# Runs in package-test.sh's mount namespace, as root, after the package has
# been installed into ROOT.
set -euo pipefail
root=$1 xshot=$2
fail() { echo "package-test: $*" >&2; [ -f "${log:-}" ] && cat "$log" >&2; exit 1; }

source "$(dirname "$0")/xvfb.sh"
px_start_xvfb 1024x768x24
pid=""
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; px_stop_xvfb' EXIT
export DISPLAY=$PX_XVFB_DISPLAY
# The root reaches the server through its socket (undone with $root/tmp).
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"

# Polls (up to 60 s) until `$@` prints something; prints it.
poll() {
  local out
  for _ in $(seq 600); do
    out=$("$@" 2>/dev/null || true)
    [ -n "$out" ] && { echo "$out"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
# Visible windows whose name matches the regex (the server is ours alone).
windows() { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; }
# A visible window that is not one of the program's own named ones: the file dialog.
dialog() {
  local id
  for id in $(windows .); do
    [[ "$(xdotool getwindowname "$id" 2>/dev/null)" == Paxmora* ]] || { echo "$id"; return; }
  done
}
position() { xdotool getwindowgeometry "$1" | sed -n 's/^ *Position: \([-0-9]*\),\([-0-9]*\).*/\1 \2/p'; }
# Prints "at" while window $1 is at $2,$3.
at() { [ "$(position "$1")" = "$2 $3" ] && echo at; }

# Starts the installed program as user $1 (home $2) with nothing chosen yet:
# the first-start dialog is cancelled and the message answered; `win` is
# then the main window, its graph painted.
start() {
  local who=$1 home=$2 as=() dlg box
  [ "$who" = root ] || as=(setpriv --reuid="$who" --regid="$who" --init-groups)
  chroot "$root" install -d -m 0700 -o "$who" -g "$who" "/tmp/runtime-$who"
  log=$root/tmp/paxmora-$who.log
  # chroot, env and setpriv each exec the next, so $! is the program itself.
  chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 DISPLAY="$DISPLAY" \
    XDG_RUNTIME_DIR="/tmp/runtime-$who" "${as[@]}" paxmora >"$log" 2>&1 &
  pid=$!
  dlg=$(poll dialog) || fail "$who: no first-start dialog"
  xdotool windowfocus --sync "$dlg" key Escape
  box=$(poll windows '^Paxmora$') || fail "$who: no message after the dialog was cancelled"
  xdotool windowfocus --sync "$box" key Return
  win=$("$xshot" wait Paxmora 60000) || fail "$who: no main window"
}

# Closes the window as a window manager does; the program must end with 0.
close() {
  local status=0
  "$xshot" close "$1"
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "paxmora ended with status $status"
}

# One user's round: start, move to $3,$4, close, start again at $3,$4, close.
round() {
  local who=$1 home=$2 x=$3 y=$4 ini settings
  ini=$root$home/.config/paxmora/paxmora.ini
  rm -rf "$root$home/.config"
  start "$who" "$home"
  xdotool windowmove "$win" "$x" "$y"
  poll at "$win" "$x" "$y" >/dev/null ||
    fail "$who: the window did not move"
  close "$win"
  [ -f "$ini" ] || fail "$who: no $home/.config/paxmora/paxmora.ini"
  settings=$(tr -d '\r' <"$ini")
  for line in "X=$x" "Y=$y" ZovLogPath=ERROR; do
    grep -qx "$line" <<<"$settings" || { echo "$settings" >&2; fail "$who: settings lack $line"; }
  done
  for d in "$home/.config" "$home/.config/paxmora"; do
    [ "$(stat -c %a "$root$d")" = 700 ] || fail "$who: $d was made with mode $(stat -c %a "$root$d"), not 700"
  done
  [ "$(chroot "$root" stat -c %U "$home/.config/paxmora/paxmora.ini")" = "$who" ] ||
    fail "$who: the settings file is not theirs"
  start "$who" "$home"
  poll at "$win" "$x" "$y" >/dev/null ||
    fail "$who: came back at $(position "$win"), not at $x $y"
  close "$win"
  echo "package-test: $who got their own position back from $home/.config/paxmora/paxmora.ini"
}

no_ini_beside() {
  local found
  found=$(find "$root/usr/bin" -maxdepth 1 -iname '*.ini' | sed "s|^$root||")
  [ -z "$found" ] || fail "settings beside the installed program: $found"
}

round root /root 111 122
no_ini_beside
# A file left beside the program by an earlier version is neither read nor written.
left=$root/usr/bin/paxmora.ini
printf '[Window]\r\nX=7\r\nY=9\r\n[Path]\r\nZovLogPath=/nowhere\r\n' >"$left"
cp "$left" "$root/tmp/left.ini"
round user /home/user 333 244
cmp -s "$left" "$root/tmp/left.ini" || fail "the old /usr/bin/paxmora.ini was written"
rm "$left"
no_ini_beside
grep -qx "X=111" <(tr -d '\r' <"$root/root/.config/paxmora/paxmora.ini") || fail "root's position was lost"
echo "package-test: root and a user each keep their own settings; nothing beside /usr/bin/paxmora"
