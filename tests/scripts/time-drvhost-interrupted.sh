#!/usr/bin/env bash
# scripts/time-drvhost with a stand-in for drvhost: interrupted while a run goes, by SIGTERM
# sent to the script alone (kill PID), by SIGINT to its process group (Ctrl-C) or by any other
# signal whose default ends a process, it ends by that signal, leaves no run going and
# removes its machines' folder; a run that fails ends it with status 1 and shows the run's
# own errors.
#   time-drvhost-interrupted.sh <the time-drvhost script>
set -euo pipefail
source "$(dirname "$0")/hang-guard.sh"
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pid=""
fail() {
  # No script of the test's, nor its run, is left behind.
  [ -z "$pid" ] || kill -KILL -- "-$pid" 2>/dev/null || true
  echo "FAILED: $*" >&2
  cat "$work/errors" >&2 || true
  exit 1
}

# The stand-in tells the test its pid and its --state folder through the FIFO, then waits
# as a long run does: twice the hang guard, so that a run the test failed to stop does not
# outlive it for ever.
mkfifo "$work/started"
cat >"$work/drvhost" <<'STANDIN'
#!/usr/bin/env bash
echo "$$ $2" >"$STARTED"
exec sleep "$STANDIN_SECONDS"
STANDIN
cat >"$work/failing-drvhost" <<'STANDIN'
#!/usr/bin/env bash
echo "drvhost: the machine could not be started" >&2
exit 1
STANDIN
chmod +x "$work/drvhost" "$work/failing-drvhost"
exec 3<>"$work/started"

# interrupt <signal> <expected status> <whom: script or group>
interrupt() {
  local signal=$1 expected=$2 whom=$3 status=0 run state
  set -m
  STARTED=$work/started STANDIN_SECONDS=$((2 * hang_guard_seconds)) DRVHOST=$work/drvhost "$script" 1 >/dev/null 2>"$work/errors" &
  pid=$!
  set +m
  read -r -t "$hang_guard_seconds" -u 3 run state || fail "hung: no run had started after $hang_guard_text"
  if [ "$whom" = group ]; then kill -s "$signal" -- "-$pid"; else kill -s "$signal" "$pid"; fi
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq "$expected" ] || fail "SIG$signal to the $whom: the script ended with $status, not $expected"
  if kill -0 "$run" 2>/dev/null; then
    kill -KILL "$run"
    fail "SIG$signal to the $whom: the run it timed is left going"
  fi
  [ ! -e "$(dirname "$state")" ] || fail "SIG$signal to the $whom: its machines' folder $(dirname "$state") is left"
}

interrupt TERM 143 script
interrupt INT 130 group
interrupt HUP 129 script
# Every other signal whose default ends a process is passed on as well.
interrupt USR1 138 script
interrupt ALRM 142 group

status=0
DRVHOST=$work/failing-drvhost "$script" 1 >/dev/null 2>"$work/errors" || status=$?
[ "$status" -eq 1 ] || fail "a failing run ended the script with $status, not 1"
grep -q "the machine could not be started" "$work/errors" || fail "the run's own errors are not shown"
