# Stage timing for the build and test scripts (sourced). `stage NAME command...` runs the command,
# prints its name first and records its wall time and result; `stage_note TEXT` keeps a line to
# show under the table. The table of every stage and the total, then the notes, are printed when
# the script exits, whether it passed or not.
_stageNames=()
_stageSeconds=()
_stageResults=()
_stageNotes=()
_stageStart=$(date +%s)

stage() {
  local name=$1 begin rc=0
  shift
  begin=$(date +%s)
  echo "== $name"
  "$@" || rc=$?
  _stageNames+=("$name")
  _stageSeconds+=($(($(date +%s) - begin)))
  if [ $rc -eq 0 ]; then _stageResults+=(ok); else _stageResults+=(FAILED); fi
  return $rc
}

stage_note() { _stageNotes+=("$1"); }

_stageTable() {
  local i total=$(($(date +%s) - _stageStart))
  echo
  echo "== stage times (wall clock, $(nproc) processors)"
  for i in "${!_stageNames[@]}"; do
    printf '%-44s %6d s  %s\n' "${_stageNames[$i]}" "${_stageSeconds[$i]}" "${_stageResults[$i]}"
  done
  printf '%-44s %6d s\n' "total" "$total"
  for i in "${!_stageNotes[@]}"; do echo "${_stageNotes[$i]}"; done
}
trap _stageTable EXIT
