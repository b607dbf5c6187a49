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
# SHA-256 digests drvhost checks the installation medium's files against.
packages=(cmake ninja-build g++ pkg-config zlib1g-dev libjpeg62-turbo-dev libgtest-dev
          libgmock-dev libbenchmark-dev libtiff-dev libsqlite3-dev libboost-serialization-dev ccache
          clang libclang-rt-dev binutils-mingw-w64-x86-64 nlohmann-json3-dev libcli11-dev
          libfreetype-dev libpng-dev fonts-dejavu-core fonts-noto-cjk lld ghostscript libssl-dev)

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

# configure <dir> <cmake options...>
configure() {
  local dir=$1
  shift
  cmake -S "$root" -B "$root/$dir" -G Ninja "$@" >/dev/null
}

# build <dir> <cmake options...>: configures the tree and builds all of it.
build() {
  configure "$@"
  cmake --build "$root/$1"
}
