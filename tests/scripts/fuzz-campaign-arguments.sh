#!/usr/bin/env bash
# scripts/fuzz-campaign's command line: an option without its value, or with an empty one,
# a count that is not a number or out of range (0 minutes, which libFuzzer would take as no
# limit) and an unknown option are usage errors (status 2, naming the option) before
# anything is done; --help prints the usage from the margin with 0; a run's folder that is a
# file is refused with 1; a run's folder whose name starts with a dash is made and used; a
# target named twice is run once. The fuzz program is a stand-in that ends at once, as a run
# of a minute would.
#   fuzz-campaign-arguments.sh <the fuzz-campaign script>
set -euo pipefail
campaign=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() {
  echo "FAILED: $*" >&2
  echo "--- output:" >&2
  cat "$work/output" >&2 || true
  echo "--- errors:" >&2
  cat "$work/errors" >&2 || true
  exit 1
}

mkdir built
printf '#!/usr/bin/env bash\necho "stat::number_of_executed_units: 3"\n' >built/PatternFuzzer
chmod +x built/PatternFuzzer
echo "a file of yours" >a-file

# expect <status> <text on standard error or output> <arguments...>
expect() {
  local wanted=$1 text=$2 status=0
  shift 2
  "$campaign" "$@" >output 2>errors || status=$?
  [ "$status" -eq "$wanted" ] || fail "fuzz-campaign $* ended with $status, not $wanted"
  grep -qF -- "$text" output errors || fail "fuzz-campaign $* did not say: $text"
}

expect 2 "fuzz-campaign: -o takes a value" -b built Pattern -o
expect 2 "fuzz-campaign: --out takes a value" -b built --out "" Pattern
expect 2 "fuzz-campaign: -b takes a value" Pattern -b ""
# Counts are read by the command line's one rule: decimal digits alone.
expect 2 'fuzz-campaign: -m: "0" is out of range 1 to 999999' -b built -m 0 Pattern
expect 2 'fuzz-campaign: -j: "10000" is out of range 1 to 9999' -b built -j 10000 Pattern
expect 2 'fuzz-campaign: --stored-minutes: "0x10" is not a number' -b built --stored-minutes 0x10 Pattern
expect 2 'fuzz-campaign: --jobs: " 3" is not a number' -b built --jobs " 3" Pattern
expect 2 'fuzz-campaign: -m: "+3" is not a number' -b built -m +3 Pattern
expect 2 "fuzz-campaign: unknown option --bogus" -b built --bogus Pattern
expect 0 "-m, --minutes N" --help
[[ $(head -n 1 output) == "usage: scripts/fuzz-campaign [options] [Target...]"* ]] ||
  fail "--help does not start with the usage line at the margin"
expect 1 "the run's folder a-file is a regular file, not a folder" -b built -o a-file Pattern
[ "$(cat a-file)" = "a file of yours" ] || fail "the file named as the run's folder was changed"
expect 0 "fuzzing 1 targets" -b built -o -dashed -m 1 Pattern
grep -Eq '^PatternFuzzer +1 +3 ' -- -dashed/table.txt || fail "no table in the folder named with a leading dash"
# A target named twice, by one name or by both, is run once, in one row.
expect 0 "fuzzing 1 targets" -b built -o folded -m 1 Pattern PatternFuzzer Pattern
[ "$(grep -c '^PatternFuzzer ' folded/table.txt)" -eq 1 ] || fail "a target named twice was run twice"
# A run that ends without libFuzzer's statistics fuzzed nothing (a flag refused, a library
# missing): the campaign fails, and its row says so.
printf '#!/usr/bin/env bash\necho "no such flag" >&2\nexit 1\n' >built/StringFuzzer
chmod +x built/StringFuzzer
expect 1 "1 run(s) failed without fuzzing" -b built -o broken -m 1 String
grep -Eq '^StringFuzzer .* 0 \(failed: no statistics, see its log\)$' broken/table.txt ||
  fail "the row of a run that failed does not say so"
# A run's folder that cannot be written into (as an ordinary user, or one whose target folder
# is read-only) fails before any run starts, and the earlier log stays as it was.
mkdir -p locked/PatternFuzzer
echo "stat::number_of_executed_units: 99" >locked/PatternFuzzer/log
chmod 555 locked/PatternFuzzer
if [ "$(id -u)" -ne 0 ] || ! touch locked/PatternFuzzer/probe 2>/dev/null; then
  expect 1 "and its log cannot be made" -b built -o locked -m 1 Pattern
  ! grep -q "fuzzing 1 targets" output || fail "a campaign whose folder cannot be written started its runs"
fi
chmod 755 locked/PatternFuzzer
