#!/usr/bin/env bash
# layercheck takes the signals as it finds them, installing no handler of its own (it makes
# no file and starts no thread, so it has nothing to clean up): SIGINT, SIGTERM and SIGHUP
# end it as they end any program, and one ignored when it starts (trap '' INT, nohup, a
# background command of a script) stays ignored: the check goes on to its whole report.
# Each signal comes while layercheck writes its report into a pipe the test holds full.
#   signals.sh <the layercheck program>
set -euo pipefail
source "$(dirname "$0")/../scripts/hang-guard.sh"
layercheck=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The test's errors; the shell's own notes of a job ended by a signal go nowhere.
exec 3>&2 2>/dev/null
fail() {
  echo "FAILED: $*" >&3
  exit 1
}

# A report of thousands of lines, far more than a pipe holds: b may not include a.
printf 'subsystem b\nsubsystem a\n' >"$work/table"
mkdir -p "$work/src/a" "$work/src/b"
touch "$work/src/a/A.h"
for ((line = 0; line < 4000; ++line)); do echo '#include "a/A.h"'; done >"$work/src/b/B.cpp"
mkfifo "$work/report"

# check <signal> <disposition at the start: ignored or default> <expected status>
check() {
  local signal=$1 disposition=$2 expected=$3 status=0 first
  local start=""
  [ "$disposition" = ignored ] && start="trap '' $signal;"
  # Job control: not started with SIGINT ignored, as a background command of a script is.
  set -m
  bash -c "$start exec \"\$0\" \"\$1\" \"\$2\" >\"\$3\"" "$layercheck" "$work/table" "$work/src" "$work/report" &
  local pid=$!
  set +m
  exec 4<"$work/report"
  # Its first line read: layercheck is in its report, which the pipe cannot hold whole.
  read -r -t "$hang_guard_seconds" first <&4 ||
    fail "SIG$signal $disposition: no report (none, or none had come after $hang_guard_text)"
  kill -s "$signal" "$pid"
  cat <&4 >"$work/rest"
  exec 4<&-
  wait "$pid" || status=$?
  [ "$status" -eq "$expected" ] || fail "SIG$signal $disposition at the start: layercheck ended with $status, not $expected"
  if [ "$disposition" = ignored ]; then
    grep -q '^4000 include(s) break the layering of table$' "$work/rest" || fail "SIG$signal ignored: the report was cut short"
  fi
}

for signal in INT TERM HUP; do
  check "$signal" default $((128 + $(kill -l "$signal")))
done
check INT ignored 1
check HUP ignored 1
