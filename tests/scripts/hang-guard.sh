# The tests' hang guard (tests/support/HangGuard.h) for the test scripts, sourced: a wait
# for something that must come (a line, a file, a process's end) that has not come within
# it has hung. Ten minutes, times the whole number in Z410_TEST_HANG_SCALE (1 to 100; unset
# is 1). Sets hang_guard_seconds and hang_guard_text ("10 minutes"); a bad value ends the
# script with what is wrong.
hang_scale=${Z410_TEST_HANG_SCALE-1}
if [[ ! $hang_scale =~ ^[1-9][0-9]?[0-9]?$ ]] || ((hang_scale > 100)); then
  echo "Z410_TEST_HANG_SCALE=\"$hang_scale\" is not a whole number from 1 to 100:" \
       "it multiplies the tests' hang guard of 10 minutes" >&2
  exit 1
fi
hang_guard_seconds=$((600 * hang_scale))
hang_guard_text="$((10 * hang_scale)) minutes"

# wait_for_file_line <pattern> <file>: waits, looking again and again (nothing else tells),
# until a line of the file matches; fails when none did within the hang guard.
wait_for_file_line() {
  local deadline=$((SECONDS + hang_guard_seconds))
  until grep -q -- "$1" "$2" 2>/dev/null; do
    ((SECONDS < deadline)) || return 1
    sleep 0.01
  done
}
