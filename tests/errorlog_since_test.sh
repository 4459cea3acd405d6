#!/usr/bin/env bash
# What scripts/play shows of the error log: only the records the run added, never an earlier
# run's, and nothing after a run that added none.
set -uo pipefail
since=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
log=$dir/errorlog.txt
dash=----------------------------------------------------------------
record() { printf '%s\r\nMsg: %s\r\nFile: main line 7\r\nTime: Thu Dec 17 10:00:00 2026\r\nerrno = 0 (Success)\r\n' "$dash" "$1" >>"$log"; }

[ -z "$("$since" "$log" 0)" ] || { echo "a missing log showed something"; exit 1; }
record "old failure"
before=$(stat -c %s "$log")
[ -z "$("$since" "$log" "$before")" ] || { echo "a good run showed the earlier run's record"; exit 1; }
record "new failure"
shown=$("$since" "$log" "$before")
expected=$(printf '%s\nMsg: new failure\nFile: main line 7\nTime: Thu Dec 17 10:00:00 2026\nerrno = 0 (Success)' "$dash")
[ "$shown" = "$expected" ] || { printf 'shown:\n%s\nexpected:\n%s\n' "$shown" "$expected"; exit 1; }
# A log deleted and written anew during the run is the run's alone.
: >"$log"
record "fresh"
"$since" "$log" "$before" | grep -q "Msg: fresh" || { echo "a log written anew was not shown"; exit 1; }
echo ok
