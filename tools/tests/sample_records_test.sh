#!/bin/bash
# tools/sample-records over more than a year, so every day of the year with
# a leading zero (001-099) is among the days written.
set -uo pipefail
script=$(dirname "$0")/../sample-records
dir=$(mktemp -d)
trap 'chmod -R u+w "$dir"; rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

bash "$script" "$dir/a.txt" 400 2>"$dir/err" || fail "exit status $?"
[ ! -s "$dir/err" ] || fail "messages: $(cat "$dir/err")"
[ "$(stat -c %a "$dir/a.txt")" = 644 ] || fail "mode $(stat -c %a "$dir/a.txt")"
# Every line: day key, time, number, the amount in columns 31-38, CR LF.
bad=$(LC_ALL=C grep -cvE $'^[0-9]{2}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} 0[0-9]{9} {3}[ 0-9]{8} [0-9]{2}:[0-9]{2}\r$' "$dir/a.txt")
[ "$bad" = 0 ] || fail "$bad malformed lines"
# The same day gives the same records: a second run writes the same file.
bash "$script" "$dir/b.txt" 400 2>/dev/null || fail "second run"
cmp -s "$dir/a.txt" "$dir/b.txt" || fail "two runs differ"
# 0 to 4 records a day: most of the 400 days have some.
[ "$(cut -c1-8 "$dir/a.txt" | sort -u | wc -l)" -gt 200 ] || fail "too few days"

# A file that cannot be written is an error, not a silent empty sample.
mkdir "$dir/ro" && chmod 0555 "$dir/ro"
if [ "$(id -u)" != 0 ]; then
  if bash "$script" "$dir/ro/c.txt" 2>/dev/null; then fail "wrote into a read-only directory"; fi
fi
if bash "$script" "$dir/missing/c.txt" 2>/dev/null; then fail "no directory, yet exit status 0"; fi
echo PASS
