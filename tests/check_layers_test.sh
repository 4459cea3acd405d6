#!/usr/bin/env bash
# The layer check passes a tree whose includes point down and fails one with an include that
# points up (the engine reaching the window layer) or sideways (between the middle libraries), and
# holds core's folders to their order, with the listed exceptions and only while they exist.
set -uo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{platform/os,engine/base,wincore,directx,tests/engine,core/state,core/world,core/game,scripts}
echo '#include "platform/os/os.h"' >"$tree/engine/base/a.cpp"
echo '#include "engine/base/a.h"' >"$tree/wincore/w.cpp"
echo '#include "engine/base/a.h"' >"$tree/tests/engine/t.cpp"
echo '#include "core/state/orvexactor.h"' >"$tree/core/world/set.cpp"
echo '#include "core/world/set.h"' >"$tree/core/game/loop.cpp"
"$check" "$tree" >/dev/null || { echo "a tree that points down was refused"; exit 1; }

for bad in 'engine/base/b.cpp:wincore/window.h' 'directx/d.cpp:wincore/window.h' \
           'tests/engine/u.cpp:core/state/game.h' 'platform/os/p.cpp:engine/base/fatal.h'; do
  file=${bad%%:*}
  echo "#include \"${bad#*:}\"" >"$tree/$file"
  if "$check" "$tree" 2>/dev/null; then echo "missed the upward include in $file"; exit 1; fi
  rm "$tree/$file"
done
for bad in 'core/state/s.cpp:core/world/set.h' 'core/world/w.cpp:core/game/game.h' 'core/lost/l.cpp:core/state/s.h'; do
  file=${bad%%:*}
  mkdir -p "$(dirname "$tree/$file")"
  echo "#include \"${bad#*:}\"" >"$tree/$file"
  if "$check" "$tree" 2>/dev/null; then echo "missed the include against core's order in $file"; exit 1; fi
  rm -r "$tree/$file"
done

# A listed exception passes; once its include is gone, the stale line fails.
echo '#include "core/game/game.h"' >"$tree/core/world/up.cpp"
echo 'core/world/up.cpp core/game/game.h reason' >"$tree/scripts/core-order-exceptions"
"$check" "$tree" >/dev/null || { echo "a listed upward include in core was refused"; exit 1; }
rm "$tree/core/world/up.cpp"
if "$check" "$tree" 2>/dev/null; then echo "missed a stale line in the exceptions list"; exit 1; fi
rm "$tree/scripts/core-order-exceptions"

echo "the layer check catches upward and sideways includes"
