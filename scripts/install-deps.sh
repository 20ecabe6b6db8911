#!/usr/bin/env bash
# Installs the Debian packages the build, tests and demo need; only what is missing.
# Prints one line per step; apt's own output goes to a log (DEPS_LOG, by default
# build/deps-install.log), shown in full when a step fails.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libcairo2-dev libx11-dev libxtst-dev libpng-dev
  libsndfile1-dev libsmf-dev
  lv2-dev liblilv-dev lilv-utils libsuil-dev
  fonts-dejavu-core locales
  xvfb xauth xfonts-base
  libjack-jackd2-dev jackd2
  zam-plugins
  ardour
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
log="${DEPS_LOG:-$root/build/deps-install.log}"
mkdir -p "$(dirname "$log")"
: >"$log"

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
# jackd2 asks whether to allow real-time priority: answer Debian's default
# before it can ask (the tests run their server without it; see the README
# to turn it on for live use).
if [[ " ${missing[*]} " == *" jackd2 "* ]]; then
  echo "jackd2 jackd/tweak_rt_limits boolean false" | $SUDO debconf-set-selections
fi

# step WHAT COMMAND...: says WHAT, runs COMMAND with its output in the log.
step() {
  local what=$1
  shift
  echo "$what..."
  echo "### $*" >>"$log"
  if ! "$@" >>"$log" 2>&1; then
    echo "$what failed. Its output, also kept in $log:" >&2
    cat "$log" >&2
    exit 1
  fi
}

n=${#missing[@]}
[ "$n" -eq 1 ] && what="1 package" || what="$n packages"
step "Updating package lists" $SUDO apt-get update
step "Installing $what (${missing[*]})" \
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
echo "Installed $what; apt's log is in $log."
