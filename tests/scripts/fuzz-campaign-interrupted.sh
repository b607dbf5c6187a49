#!/usr/bin/env bash
# fuzz-campaign interrupted as Ctrl-C does (SIGINT to its process group) while two of its
# three runs go: it starts no further run, stops both (their statistics reach the table),
# prints the table with both marked stopped, exits with 130, and leaves no process of its
# runs. The fuzz programs are stand-ins that run until interrupted, as libFuzzer does.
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
  cat >"$work/built/$target" <<'EOF'
#!/usr/bin/env bash
sleep 600 &
sleeper=$!
trap 'kill $sleeper; wait $sleeper; echo "stat::number_of_executed_units: 7"; exit 130' INT
echo "$$ $sleeper" >"$STARTED"
wait
EOF
  chmod +x "$work/built/$target"
done

# Held open for writing too, so that a read waits for the next line rather than ending.
exec 3<>"$work/started"
# Job control: the campaign gets a process group of its own, as from a terminal, and does
# not start with SIGINT ignored as a background command of a script would.
set -m
STARTED=$work/started "$campaign" --built "$work/built" --jobs 2 --minutes 1 --stored-minutes 1 \
  --out "$work/out" GraphBinary Pattern String >"$work/output" 2>"$work/errors" &
campaign_pid=$!
set +m
pids=()
for run in 1 2; do
  read -r -u 3 fuzzer sleeper || fail "a run did not start"
  pids+=("$fuzzer" "$sleeper")
done

kill -INT -- "-$campaign_pid"
status=0
wait "$campaign_pid" || status=$?
[ "$status" -eq 130 ] || fail "the campaign exited with $status, not 130"
for pid in "${pids[@]}"; do
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    fail "process $pid of a run is left running"
  fi
done
grep -q '^target ' "$work/output" || fail "no table"
for target in GraphBinaryFuzzer PatternFuzzer; do
  grep -Eq "^$target +1 +7 .*\(stopped\)$" "$work/output" || fail "no stopped row with statistics for $target"
done
! grep -q StringFuzzer "$work/output" || fail "a target started after the interruption"
grep -q 'interrupted: 1 of 3 targets not run' "$work/errors" || fail "the targets not run are not told"
