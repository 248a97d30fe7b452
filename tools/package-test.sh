#!/bin/bash
# Installs the Debian package into a clean Debian 12 root the way a user
# would (apt-get install ./paxmora_*.deb), then runs the installed program
# there headless with -L on a sample record file, ends it with SIGTERM and
# checks the report byte for byte, the settings written at the close and
# the exit status 0.  Then root and an ordinary user each start it on an
# Xvfb, move its window, close it and start it again
# (tools/package-test-x11.sh, which needs xshot of the default build).
#
#   tools/package-test.sh PACKAGE.deb
#
# Needs root (debootstrap, chroot, a private mount namespace) and Debian's
# mirror.  The bare root (debootstrap minbase) and the downloaded packages
# are kept under build/package-root/ for later runs; each run unpacks a new
# copy of the root and removes it afterwards.
set -euo pipefail
[ $# -eq 1 ] && [ -f "$1" ] || { echo "usage: $0 PACKAGE.deb" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "$0: needs root (chroot)" >&2; exit 2; }
deb=$(realpath "$1")
tools=$(cd "$(dirname "$0")" && pwd)
xshot=$tools/../build/default/tools/xshot/xshot
[ -x "$xshot" ] || { echo "$0: needs $xshot (cmake --build --preset default --target xshot)" >&2; exit 2; }
cache=$tools/../build/package-root
mkdir -p "$cache/archives"
cache=$(realpath "$cache")

sources=/etc/apt/sources.list.d/debian.sources
mirror=$(sed -n 's/^URIs: *//p' "$sources" 2>/dev/null | head -n 1)
mirror=${mirror:-http://deb.debian.org/debian}
if [ ! -f "$cache/root.tar" ]; then
  seed=$cache/seed
  rm -rf "$seed"
  echo "package-test: making a Debian 12 root (debootstrap, about a minute)"
  if ! debootstrap --variant=minbase bookworm "$seed" "$mirror" >"$cache/debootstrap.log" 2>&1; then
    echo "package-test: debootstrap failed, see $cache/debootstrap.log" >&2
    exit 1
  fi
  rm -f "$seed/etc/apt/sources.list"
  if [ -f "$sources" ]; then
    cp "$sources" "$seed/etc/apt/sources.list.d/"
  else
    printf 'Types: deb\nURIs: %s\nSuites: bookworm bookworm-updates\nComponents: main\n' "$mirror" \
      >"$seed/etc/apt/sources.list.d/debian.sources"
  fi
  rm -rf "$seed/var/cache/apt/archives"/*.deb
  tar -C "$seed" -cf "$cache/root.tar.part" . && mv "$cache/root.tar.part" "$cache/root.tar"
  rm -rf "$seed"
fi

root=$(mktemp -d "$cache/run.XXXXXX")
# The root goes only once nothing is mounted in it any more.
cleanup() {
  if grep -qF " $root/" /proc/self/mountinfo; then
    echo "package-test: $root still has mounts; left in place" >&2
  else
    rm -rf "$root"
  fi
}
trap cleanup EXIT
tar -C "$root" -xf "$cache/root.tar"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
mkdir -p "$root/test"
cp "$deb" "$root/test/"
cp "$tools/sample-records" "$tools/package-test-inside.sh" "$root/test/"

# The mounts are made in a mount namespace of their own where the machine
# allows it (they then go with it whatever happens), and are undone at the
# end in any case.  /dev is a slave copy: undoing it never reaches the
# machine's own /dev.
namespace=()
unshare --mount --propagation private true 2>/dev/null && namespace=(unshare --mount --propagation private)
"${namespace[@]}" bash -euc '
  root=$1 cache=$2
  undo() { umount -R "$root/var/cache/apt/archives" "$root/tmp" "$root/dev" "$root/proc" 2>/dev/null || true; }
  trap undo EXIT
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"
  mount --make-rslave "$root/dev"
  mount -t tmpfs tmpfs "$root/tmp"
  mount --bind "$cache/archives" "$root/var/cache/apt/archives"
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    bash /test/package-test-inside.sh </dev/null
  bash "$3" "$root" "$4" </dev/null
' package-test "$root" "$cache" "$tools/package-test-x11.sh" "$xshot"
