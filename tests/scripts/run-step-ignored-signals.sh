#!/usr/bin/env bash
# run_step (scripts/common.sh) in a script started with SIGINT ignored (trap '' INT, or a
# background command of another script) or SIGHUP ignored (nohup): the step starts with the
# signal ignored too, although it gets a process group of its own, and the signal sent to
# the script, to its group and to the step's group ends neither: the step does its work and
# the script ends with 0.
#   run-step-ignored-signals.sh <scripts/common.sh>
set -euo pipefail
source "$(dirname "$0")/hang-guard.sh"
common=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

script=""
fail() {
  # No script of the test's, nor its step, is left behind.
  [ -z "$script" ] || kill -KILL -- "-$script" 2>/dev/null || true
  echo "FAILED: $*" >&2
  exit 1
}

# The script runs one step, which tells the test its pid and the signals it ignores, waits
# for the test's word and ends; the script then says it is done.
cat >"$work/script" <<'SCRIPT'
source "$1"
run_step bash -c 'echo "$$ $(sed -n "s/^SigIgn:\t//p" /proc/$$/status)" >"$1"; read -r word <"$2"; echo "step $word"' \
  step "$2" "$3"
echo "script done"
SCRIPT
mkfifo "$work/started" "$work/release"
exec 3<>"$work/started"

# ignored_mask <signal number>: the bit of the signal in /proc's SigIgn mask.
ignored_mask() { echo $((1 << ($1 - 1))); }

for signal in INT HUP; do
  number=$(kill -l "$signal")
  set -m
  bash -c "trap '' $signal; exec bash \"\$@\"" script "$work/script" "$common" "$work/started" "$work/release" \
    >"$work/output" 2>&1 &
  script=$!
  set +m
  read -r -t "$hang_guard_seconds" -u 3 step ignored || fail "SIG$signal: hung: no step had started after $hang_guard_text"
  (((0x$ignored & $(ignored_mask "$number")) != 0)) || fail "SIG$signal: the step does not ignore it (SigIgn $ignored)"
  kill -s "$signal" "$script"
  kill -s "$signal" -- "-$script"
  kill -s "$signal" -- "-$step" 2>/dev/null || kill -s "$signal" "$step"
  echo ended >"$work/release"
  status=0
  wait "$script" || status=$?
  script=""
  [ "$status" -eq 0 ] || fail "SIG$signal ignored: the script ended with $status: $(cat "$work/output")"
  [ "$(cat "$work/output")" = $'step ended\nscript done' ] || fail "SIG$signal ignored: the script said: $(cat "$work/output")"
done
