#!/bin/bash
# The part of tools/package-test.sh that runs inside the clean root, as
# root, in /test: install the package with apt, run it as a user, check what
# it wrote.
set -euo pipefail
cd /test
fail() { echo "package-test: $*" >&2; exit 1; }

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq ./paxmora_*.deb >apt.log 2>&1 || { cat apt.log >&2; fail "apt-get install failed"; }
echo "package-test: installed $(dpkg-query -W -f='${Package} ${Version}' paxmora)"
[ -x /usr/bin/paxmora ] || fail "no /usr/bin/paxmora"

# The report expected of a record file on the current day, worked out here
# from the file itself: sums by day key and by month key.
expected_report() {
  local keys="" d
  for ((d = 29; d >= 0; d--)); do keys+="$(date -d "today - $d days" +%y/%m/%d) "; done
  awk -v keys="$keys" -v tm="$(date +%y/%m)" -v today="$(date +%y/%m/%d)" \
      -v lm="$(date -d "$(date +%Y-%m-01) - 1 day" +%y/%m)" '
    { sub(/\r$/, ""); amount = substr($0, 32, 8) + 0; day[substr($0, 1, 8)] += amount
      month = substr($0, 1, 5)
      if (month == tm) { tmc += amount; if (substr($0, 1, 8) == today) tc += amount }
      else if (month == lm) lmc += amount }
    END {
      n = split(keys, k, " ")
      for (i = 1; i <= n; i++) total += day[k[i]]
      printf "[Paxmora 計算結果詳細]\n\n"
      printf "1日平均        : %8d 円\n", int(total / 30)
      printf "今日の合計     : %8d 円\n", tc
      printf "先月の合計     : %8d 円\n", lmc
      printf "今月の合計     : %8d 円\n", tmc
      printf "過去30日の合計 : %8d 円\n\n", total
      for (i = 1; i <= n; i++) printf "%2d : %s %8d 円\n", i - 1, k[i], day[k[i]]
    }' "$1" | sed 's/$/\r/' | iconv -f UTF-8 -t CP932
}

# A user of the machine, who cannot write /usr/bin: the settings live in
# ~/.config/paxmora/paxmora.ini.
useradd -m user
home=/home/user
work=$home/work
ini=$home/.config/paxmora/paxmora.ini

run_once() {
  rm -rf "$work" "$home/.config"
  runuser -u user -- mkdir -p "$work" "$(dirname "$ini")"
  runuser -u user -- bash /test/sample-records "$work/records.txt"
  printf '[Window]\r\nX=50\r\nY=60\r\n[Path]\r\nZovLogPath=%s\r\n' "$work/records.txt" >"$ini"
  chown user: "$ini"
  mkdir -p -m 0700 /tmp/runtime && chown user: /tmp/runtime
  # setpriv execs the program itself, so $! is its process.
  (cd "$work" && HOME=$home XDG_RUNTIME_DIR=/tmp/runtime QT_QPA_PLATFORM=offscreen \
     exec setpriv --reuid=user --regid=user --init-groups paxmora -L >"$work/out.txt" 2>&1) &
  local pid=$! lines=0
  for _ in $(seq 600); do   # up to a minute for the report's 38 lines
    [ -f "$work/PAXMORA.LOG" ] && lines=$(grep -c $'\r$' "$work/PAXMORA.LOG" || true)
    [ "$lines" -ge 38 ] && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
  done
  [ "$lines" -ge 38 ] || { kill -9 $pid 2>/dev/null; cat "$work/out.txt" >&2; fail "no complete report PAXMORA.LOG"; }
  kill -TERM $pid
  local status=0
  wait $pid || status=$?
  [ $status -eq 0 ] || { cat "$work/out.txt" >&2; fail "paxmora ended with status $status on SIGTERM"; }
  expected_report "$work/records.txt" >"$work/expected.log"
}

day=$(date +%F)
run_once
# A run across midnight compares against the wrong day: once more then.
[ "$(date +%F)" = "$day" ] || run_once
if ! cmp "$work/PAXMORA.LOG" "$work/expected.log"; then
  diff <(iconv -f CP932 -t UTF-8 "$work/expected.log") <(iconv -f CP932 -t UTF-8 "$work/PAXMORA.LOG") >&2 || true
  fail "the report differs from the one expected"
fi
[ ! -e /usr/bin/paxmora.ini ] || fail "settings written beside /usr/bin/paxmora"
settings=$(tr -d '\r' <"$ini")
for line in X=50 Y=60 "ZovLogPath=$work/records.txt" TitleBarDate=1 GColorG=128; do
  grep -qx "$line" <<<"$settings" || { echo "$settings" >&2; fail "settings lack $line after the close"; }
done
echo "package-test: report of $(date +%F) as expected, settings written, exit status 0"
