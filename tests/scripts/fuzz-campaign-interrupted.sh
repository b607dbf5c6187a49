#!/usr/bin/env bash
# fuzz-campaign interrupted while two of its three runs go: it starts no further run, stops
# both, prints the table with both marked stopped, ends by the signal, and leaves no process
# of its runs. Once as Ctrl-C does (SIGINT to its process group): the runs' statistics reach
# the table. Once by SIGTERM to the campaign alone and then Ctrl-C after Ctrl-C until it has
# ended: the runs are killed, and the table is printed all the same. The fuzz programs are
# stand-ins that run until interrupted, as libFuzzer does.
#   fuzz-campaign-interrupted.sh <the fuzz-campaign script>
set -euo pipefail
source "$(dirname "$0")/hang-guard.sh"
campaign=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
campaign_pid=""
pids=()

fail() {
  # No campaign or run of the test's is left behind.
  kill -KILL -- "-$campaign_pid" "${pids[@]}" 2>/dev/null || true
  echo "FAILED: $*" >&2
  echo "--- output:" >&2
  cat "$work/output" >&2 || true
  echo "--- errors:" >&2
  cat "$work/errors" >&2 || true
  exit 1
}

# Each stand-in tells the test its pid and its child's through the FIFO, then waits: for an
# interrupt, after which it stops with its statistics (7 inputs run), or for its child's
# end, after which it ends with its statistics (5 inputs run). Its child lives twice the
# hang guard: a run the test failed to stop does not outlive it for ever.
mkfifo "$work/started"
mkdir "$work/built"
for target in GraphBinaryFuzzer PatternFuzzer StringFuzzer; do
  cat >"$work/built/$target" <<'STANDIN'
#!/usr/bin/env bash
sleep "$STANDIN_SECONDS" &
sleeper=$!
trap 'kill $sleeper; wait $sleeper; echo "stat::number_of_executed_units: 7"; exit 130' INT
echo "$$ $sleeper" >"$STARTED"
wait
echo "stat::number_of_executed_units: 5"
STANDIN
  chmod +x "$work/built/$target"
done

# Held open for writing too, so that a read waits for the next line rather than ending.
exec 3<>"$work/started"

# start_campaign <out> [<signal ignored at its start>]: starts the campaign on three targets,
# two at a time, and waits until both runs go; sets campaign_pid and pids (the runs'
# processes).
start_campaign() {
  # Job control: the campaign gets a process group of its own, as from a terminal, and does
  # not start with SIGINT ignored as a background command of a script would, unless asked
  # (as nohup or `trap '' INT` leave it).
  set -m
  (if [ -n "${2-}" ]; then trap '' "$2"; fi
   STARTED=$work/started STANDIN_SECONDS=$((2 * hang_guard_seconds)) exec "$campaign" --built "$work/built" --jobs 2 --minutes 1 --stored-minutes 1 \
     --out "$1" GraphBinary Pattern String) >"$work/output" 2>"$work/errors" &
  campaign_pid=$!
  set +m
  pids=()
  local run
  for run in 1 2; do read_run; done
}

# read_run: waits until a further run goes and adds its processes to pids.
read_run() {
  local fuzzer sleeper
  read -r -t "$hang_guard_seconds" -u 3 fuzzer sleeper || fail "hung: no further run had started after $hang_guard_text"
  pids+=("$fuzzer" "$sleeper")
}

# running <pid>: whether the process runs (a killed one whose parent went stays a zombie
# until it is reaped).
running() {
  local pid comm state
  read -r pid comm state _ 2>/dev/null <"/proc/$1/stat" && [ "$state" != Z ]
}

# expect_end <expected status> <statistic of the stopped runs (a regular expression)> <out>
expect_end() {
  local status=0 pid target
  wait "$campaign_pid" || status=$?
  [ "$status" -eq "$1" ] || fail "the campaign exited with $status, not $1"
  for pid in "${pids[@]}"; do
    if running "$pid"; then
      kill -KILL "$pid"
      fail "process $pid of a run is left running"
    fi
  done
  grep -q '^target ' "$work/output" || fail "no table"
  for target in GraphBinaryFuzzer PatternFuzzer; do
    grep -Eq "^$target +1 +$2 .*\(stopped\)$" "$work/output" || fail "no stopped row for $target"
    grep -Eq "^$target +1 +$2 .*\(stopped\)$" "$3/table.txt" || fail "no stopped row for $target in table.txt"
  done
  ! grep -q StringFuzzer "$work/output" || fail "a target started after the interruption"
  grep -q 'interrupted: 1 of 3 targets not run' "$work/errors" || fail "the targets not run are not told"
}

start_campaign "$work/once"
kill -INT -- "-$campaign_pid"
expect_end 130 7 "$work/once"

# Ctrl-C after Ctrl-C, from the first moment of the stop to the campaign's end: the stand-ins
# stop with their statistics or are killed first, and the campaign ends by the first signal.
start_campaign "$work/again"
kill -TERM "$campaign_pid"
# Signals pending at once are taken in the order of their numbers, INT before TERM: the
# Ctrl-Cs start once the campaign has taken the TERM.
wait_for_file_line '^interrupted: stopping' "$work/errors" ||
  fail "hung: the campaign had not begun to stop after $hang_guard_text"
(while kill -INT -- "-$campaign_pid" 2>/dev/null; do sleep 0.02; done) &
interrupts=$!
expect_end 143 '(7|-)' "$work/again"
wait "$interrupts" || true

# A signal ignored when the campaign starts (nohup; a script's background job, `trap '' INT`)
# stays ignored by the campaign and its runs: sent to the whole group while two runs go, it
# stops nothing. Each run then ends by itself (its sleeper ended), the third target starts
# once a place is free, and the campaign ends with 0 and its whole table, no run stopped.
for signal in INT HUP; do
  start_campaign "$work/ignored-$signal" "$signal"
  kill -s "$signal" -- "-$campaign_pid"
  # The sleepers of runs that were stopped wrongly have gone with them.
  kill -TERM "${pids[1]}" 2>/dev/null || true
  read_run
  kill -TERM "${pids[3]}" "${pids[5]}" 2>/dev/null || true
  status=0
  wait "$campaign_pid" || status=$?
  [ "$status" -eq 0 ] || fail "SIG$signal ignored: the campaign exited with $status"
  for target in GraphBinaryFuzzer PatternFuzzer StringFuzzer; do
    grep -Eq "^$target +1 +5 .*[0-9]$" "$work/ignored-$signal/table.txt" || fail "SIG$signal ignored: $target did not run to its end"
  done
  ! grep -q 'interrupted' "$work/errors" || fail "SIG$signal ignored: the campaign took it as an interruption"
done
