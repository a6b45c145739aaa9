#!/usr/bin/env bash
# Installs what building and testing need on a Debian machine, and nothing
# when everything is already there.
set -euo pipefail

# locales lets the key tests make a Latin-1 locale; groff-base and man-db
# render the man pages in the tests; dpkg-dev and file let `make package`
# find the package's run-time dependencies; hamlib, its rigctld and the
# hamradio files serve the logger's operating aids.
packages=(g++ cmake ninja-build make libgtest-dev libgmock-dev libbenchmark-dev
          libncurses-dev tmux faketime clang libclang-rt-14-dev
          groff-base man-db dpkg-dev file locales
          pkg-config libhamlib-dev libhamlib-utils hamradio-files)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
