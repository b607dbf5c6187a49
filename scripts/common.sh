# Shared by the run scripts: installs what the build needs when it is missing, then
# configures and builds one build tree.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# clang and its sanitizer run-times build the stress program under ThreadSanitizer; lld
# links every program; the resource compiler (windres) of binutils-mingw-w64 compiles
# resources/*.rc; FreeType, libpng and the two font families are what the GDI draws text
# and writes pictures with; nlohmann-json and CLI11 serve modelgen, which writes the printer
# models at build time; libtiff-dev is the raster benchmark's PackBits reference; ghostscript
# renders the PostScript writer's jobs in its tests; libssl-dev's libcrypto computes the
# SHA-256 digests drvhost checks the installation medium's files against; libdeflate-dev
# checksums the large files a kept machine holds beside its state.
packages=(cmake ninja-build g++ pkg-config zlib1g-dev libjpeg62-turbo-dev libgtest-dev
          libgmock-dev libbenchmark-dev libtiff-dev libsqlite3-dev libboost-serialization-dev ccache
          clang libclang-rt-dev binutils-mingw-w64-x86-64 nlohmann-json3-dev libcli11-dev
          libfreetype-dev libpng-dev fonts-dejavu-core fonts-noto-cjk lld ghostscript libssl-dev libdeflate-dev)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The script's path arguments, each declared once (path_argument) with its kind, as the
# programs declare theirs: `SCRIPT --path-arguments` lists them (answer_path_arguments), one
# line per argument of tab-separated fields: the command (none), the option, the kind, the
# placeholder, what a valid value holds, the limit (none: 0), the default, the example that
# exercises it (path_example) and a bash command that makes a valid value at "$1".
declared_paths=()
declared_samples=()
path_example=""

# path_argument <option> <kind> <placeholder> <holds> <default> [sample]
path_argument() {
  declared_paths+=("$1"$'\t'"$2"$'\t'"$3"$'\t'"$4"$'\t'0$'\t'"$5")
  declared_samples+=("${6-}")
}

# answer_path_arguments "$@": --path-arguments, alone, prints the listing and ends with 0.
answer_path_arguments() {
  [[ $# -eq 1 && $1 == --path-arguments ]] || return 0
  local i
  for i in "${!declared_paths[@]}"; do
    printf '\t%s\t%s\t%s\n' "${declared_paths[$i]}" "$path_example" "${declared_samples[$i]}"
  done
  exit 0
}

# takes_no_arguments <usage> "$@": for a script that takes no arguments: --help (or -h)
# prints the usage and ends with 0, --path-arguments lists none; anything else is refused with the usage and status 2,
# before anything is done.
takes_no_arguments() {
  local usage=$1
  shift
  [ $# -eq 0 ] && return
  answer_path_arguments "$@"
  if [[ $# -eq 1 && ($1 == --help || $1 == -h) ]]; then
    echo "$usage"
    exit 0
  fi
  local given
  given=$(printf ' %q' "$@")
  echo "$(basename "$0") takes no arguments, not:$given" >&2
  echo "$usage" >&2
  exit 2
}

# number_in <name> <value> <lowest> <highest>: prints the value when it is a number of the
# command line's rule (decimal digits alone: no blank, no '+', no other base) from lowest to
# highest (both from 0), in plain decimal; else says which value and why ("not a number",
# "out of range 1 to 9999") on standard error and fails with 2, the status of a command
# line that cannot be read.
number_in() {
  local name=$1 value=$2 lowest=$3 highest=$4 shown
  if [[ $value =~ ^[[:print:]]*$ ]]; then shown="\"$value\""; else shown=$(printf '%q' "$value"); fi
  if [[ ! $value =~ ^-?[0-9]+$ ]]; then
    echo "$(basename "$0"): $name: $shown is not a number" >&2
    return 2
  fi
  # Leading zeros would make the shell read octal, and too many digits wrap around.
  local digits=${value#"${value%%[!0]*}"}
  digits=${digits:-0}
  if [[ $value == -* || ${#digits} -gt ${#highest} || $digits -lt $lowest || $digits -gt $highest ]]; then
    echo "$(basename "$0"): $name: $shown is out of range $lowest to $highest" >&2
    return 2
  fi
  echo "$digits"
}

# The signals whose default action ends a process: a script passes each on to its step or
# its runs, and then ends by it.
ending_signals=(HUP INT QUIT ALRM TERM PROF VTALRM XCPU XFSZ USR1 USR2)

# run_step <command...>: runs one step of a script (a build, a test run, a program) in a
# process group of its own and answers its status. Ctrl-C, SIGTERM, SIGHUP or any other
# signal of ending_signals reaching the script, through its process group (a terminal's Ctrl-C) or sent to it alone (kill PID),
# is passed on to every process of the step (the compilers of a build, the programs of a
# test run); the script waits for the step to end and then ends by the same signal, so that
# no process of the step is left running.
run_step() {
  # Job control gives the step a group of its own, and does not start it with SIGINT
  # ignored as a background command of a script would be.
  set -m
  "$@" &
  local step=$! status=0
  set +m
  step_signal=""
  local signal
  for signal in "${ending_signals[@]}"; do
    # shellcheck disable=SC2064 # the signal's name is fixed when the trap is set
    trap "step_interrupted $signal" "$signal"
  done
  # A trap ends the wait early: wait again until the step itself has ended.
  while wait "$step" || status=$?; kill -0 "$step" 2>/dev/null; do status=0; done
  trap - "${ending_signals[@]}"
  if [ -n "$step_signal" ]; then kill -s "$step_signal" "$$"; fi
  return "$status"
}

# step_interrupted <signal>: passes the signal on to the step's group (or to the step
# alone, in the moment before it has made its group) and remembers it.
step_interrupted() {
  step_signal=$1
  kill -s "$1" -- "-$step" 2>/dev/null || kill -s "$1" "$step" 2>/dev/null || true
}

# configure <dir> <cmake options...>
configure() {
  local dir=$1
  shift
  run_step cmake -S "$root" -B "$root/$dir" -G Ninja "$@" >/dev/null
}

# build <dir> <cmake options...>: configures the tree and builds all of it.
build() {
  configure "$@"
  run_step cmake --build "$root/$1"
}
