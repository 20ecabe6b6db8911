#!/usr/bin/env bash
# Installs the Debian packages the build, tests and demo need; only what is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libcairo2-dev libx11-dev libxtst-dev libpng-dev
  libsndfile1-dev libsmf-dev
  fonts-dejavu-core locales
  xvfb xauth xfonts-base
  libjack-jackd2-dev jackd2
  zam-plugins
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
# jackd2 asks whether to allow real-time priority: answer Debian's default
# before it can ask (the tests run their server without it; see the README
# to turn it on for live use).
if [[ " ${missing[*]} " == *" jackd2 "* ]]; then
  echo "jackd2 jackd/tweak_rt_limits boolean false" | $SUDO debconf-set-selections
fi
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
