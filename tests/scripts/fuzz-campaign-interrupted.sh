#!/usr/bin/env bash
# fuzz-campaign interrupted while two of its three runs go: it starts no further run, stops
# both, prints the table with both marked stopped, ends by the signal, and leaves no process
# of its runs. Once as Ctrl-C does (SIGINT to its process group): the runs' statistics reach
# the table. Once by SIGTERM to the campaign alone and then Ctrl-C after Ctrl-C until it has
# ended: the runs are killed, and the table is printed all the same. The fuzz programs are
# stand-ins that run until interrupted, as libFuzzer does.
#   fuzz-campaign-interrupted.sh <the fuzz-campaign script>
set -euo pipefail
campaign=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAILED: $*" >&2
  echo "--- output:" >&2
  cat "$work/output" >&2 || true
  echo "--- errors:" >&2
  cat "$work/errors" >&2 || true
  exit 1
}

# Each stand-in tells the test its pid and its child's through the FIFO, then waits.
mkfifo "$work/started"
mkdir "$work/built"
for target in GraphBinaryFuzzer PatternFuzzer StringFuzzer; do
  cat >"$work/built/$target" <<'STANDIN'
#!/usr/bin/env bash
sleep 600 &
sleeper=$!
trap 'kill $sleeper; wait $sleeper; echo "stat::number_of_executed_units: 7"; exit 130' INT
echo "$$ $sleeper" >"$STARTED"
wait
STANDIN
  chmod +x "$work/built/$target"
done

# Held open for writing too, so that a read waits for the next line rather than ending.
exec 3<>"$work/started"

# start_campaign <out>: starts the campaign on three targets, two at a time, and waits until
# both runs go; sets campaign_pid and pids (the runs' processes).
start_campaign() {
  # Job control: the campaign gets a process group of its own, as from a terminal, and does
  # not start with SIGINT ignored as a background command of a script would.
  set -m
  STARTED=$work/started "$campaign" --built "$work/built" --jobs 2 --minutes 1 --stored-minutes 1 \
    --out "$1" GraphBinary Pattern String >"$work/output" 2>"$work/errors" &
  campaign_pid=$!
  set +m
  pids=()
  local run fuzzer sleeper
  for run in 1 2; do
    read -r -u 3 fuzzer sleeper || fail "a run did not start"
    pids+=("$fuzzer" "$sleeper")
  done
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
until grep -q '^interrupted: stopping' "$work/errors"; do sleep 0.01; done
(while kill -INT -- "-$campaign_pid" 2>/dev/null; do sleep 0.02; done) &
interrupts=$!
expect_end 143 '(7|-)' "$work/again"
wait "$interrupts" || true
