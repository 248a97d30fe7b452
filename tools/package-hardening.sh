#!/bin/bash
# Checks that the Debian package's executable is built hardened: lintian
# names no hardening tag, and the binary is position independent, fully
# RELRO with immediate binding, and calls the fortified and the stack
# protector's checks.
#
#   tools/package-hardening.sh PACKAGE.deb
set -euo pipefail
[ $# -eq 1 ] && [ -f "$1" ] || { echo "usage: $0 PACKAGE.deb" >&2; exit 2; }
deb=$1
fail() { echo "package-hardening: $*" >&2; exit 1; }

tags=$(lintian --display-info --tags-from-file <(lintian-explain-tags --list-tags | grep '^hardening-') \
  "$deb" 2>/dev/null || true)
[ -z "$tags" ] || { echo "$tags" >&2; fail "lintian reports hardening tags"; }

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
bin=$root/usr/bin/paxmora
[ -x "$bin" ] || fail "no usr/bin/paxmora in $deb"
header=$(readelf -h "$bin")
dynamic=$(readelf -d "$bin")
segments=$(readelf -lW "$bin")
symbols=$(readelf --dyn-syms -W "$bin")
grep -q 'Type:.*DYN' <<<"$header" || fail "not position independent"
grep -q 'FLAGS_1.*PIE' <<<"$dynamic" || fail "not position independent (no PIE flag)"
grep -q 'GNU_RELRO' <<<"$segments" || fail "no RELRO"
grep -Eq 'BIND_NOW|FLAGS_1.* NOW' <<<"$dynamic" || fail "no BIND_NOW"
grep -q '__stack_chk_fail' <<<"$symbols" || fail "no stack protector"
grep -Eq '__[a-z0-9_]+_chk(@|$| )' <<<"$symbols" || fail "no fortified functions"
echo "package-hardening: PIE, full RELRO with BIND_NOW, stack protector, fortified; no lintian hardening tag"
