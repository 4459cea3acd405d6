#!/usr/bin/env bash
# What scripts/play prints, on a stand-in build whose game writes 2,700 log lines: in a window as
# headless, the summary and never the debug log itself; the sound capture named only when this
# run made it, not when an earlier run left one.
set -uo pipefail
play=$1
repo=$(mktemp -d)
trap 'rm -rf "$repo"' EXIT
mkdir -p "$repo/scripts" "$repo/build/release/tools" "$repo/build/release/app" "$repo/bin"
cp "$play" "$repo/scripts/play"
cp "$(dirname "$play")/errorlog-since" "$repo/scripts/"
printf '#!/bin/sh\n' >"$repo/scripts/deps"
printf '#!/bin/sh\n' >"$repo/bin/cmake"
printf '#!/bin/sh\nmkdir -p "$1"\n' >"$repo/build/release/tools/mkdemo"
cat >"$repo/build/release/app/quelmar" <<'GAME'
#!/bin/sh
i=0
while [ $i -lt 2700 ]; do echo "LOG: line $i"; i=$((i + 1)); done
[ -n "${QUELMAR_SOUND_CAPTURE:-}" ] && : >"$QUELMAR_SOUND_CAPTURE"
exit 0
GAME
chmod +x "$repo/scripts/"* "$repo/bin/cmake" "$repo/build/release/tools/mkdemo" "$repo/build/release/app/quelmar"

fail=0
for mode in window headless; do
  mkdir -p "$repo/build/play"
  : >"$repo/build/play/capture.wav"
  touch -d '1 hour ago' "$repo/build/play/capture.wav"  # an earlier headless run's
  if [ "$mode" = window ]; then
    out=$(env -u QUELMAR_HEADLESS DISPLAY=:99 PATH="$repo/bin:$PATH" "$repo/scripts/play" 2>&1)
  else
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY PATH="$repo/bin:$PATH" "$repo/scripts/play" 2>&1)
  fi
  lines=$(wc -l <<<"$out")
  if [ "$lines" -gt 20 ] || grep -q "LOG: line" <<<"$out"; then
    echo "$mode: the terminal got the debug log ($lines lines)"; fail=1
  fi
  grep -q "debug log:  build/play/debug.txt (2700 lines)" <<<"$out" || { echo "$mode: no debug log line"; fail=1; }
  if [ "$mode" = window ] && grep -q "sound:" <<<"$out"; then echo "window: named an earlier run's capture"; fail=1; fi
  if [ "$mode" = headless ] && ! grep -q "sound:      build/play/capture.wav" <<<"$out"; then
    echo "headless: its own capture not named"; fail=1
  fi
  [ "$fail" = 0 ] || { printf '%s\n' "$out" | head -30; exit 1; }
done
echo ok
