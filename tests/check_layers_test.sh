#!/usr/bin/env bash
# The layer check passes a tree whose includes point down and fails one with an include that
# points up (the engine reaching the window layer) or sideways (between the middle libraries).
set -uo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{platform/os,engine/base,wincore,directx,tests/engine}
echo '#include "platform/os/os.h"' >"$tree/engine/base/a.cpp"
echo '#include "engine/base/a.h"' >"$tree/wincore/w.cpp"
echo '#include "engine/base/a.h"' >"$tree/tests/engine/t.cpp"
"$check" "$tree" >/dev/null || { echo "a tree that points down was refused"; exit 1; }

for bad in 'engine/base/b.cpp:wincore/window.h' 'directx/d.cpp:wincore/window.h' \
           'tests/engine/u.cpp:core/state/game.h' 'platform/os/p.cpp:engine/base/fatal.h'; do
  file=${bad%%:*}
  echo "#include \"${bad#*:}\"" >"$tree/$file"
  if "$check" "$tree" 2>/dev/null; then echo "missed the upward include in $file"; exit 1; fi
  rm "$tree/$file"
done
echo "the layer check catches upward and sideways includes"
