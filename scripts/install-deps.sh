#!/usr/bin/env bash
# Installs the Debian packages that one use of the tree needs, and nothing
# when they are already there:
#   install-deps.sh programs   building and running the programs (make run,
#                              make install, make package)
#   install-deps.sh test       that, and the test tools and the real
#                              components the tests start (make test)
set -euo pipefail

# Building: the compiler, CMake and ninja, ncurses and hamlib's headers;
# dpkg-dev gives the hardening flags of every release build and, with file,
# the package's dependencies. Running: ncurses-term holds the terminal
# descriptions of newer terminals (kitty, alacritty, foot, st).
programs=(g++ cmake ninja-build make pkg-config libncurses-dev libhamlib-dev
          dpkg-dev file ncurses-term)

# Testing: GoogleTest and Google Benchmark; tmux and faketime drive the
# programs end to end; clang and its runtime build the fuzz targets and the
# leak checks (libclang-rt-dev is the runtime of Debian's default clang);
# locales lets the key tests make a Latin-1 locale, tzdata the clock
# tests take other zones; groff-base and man-db
# render the man pages; rigctld (libhamlib-utils), cwdaemon and the
# hamradio files are the real components the aids' tests start and read;
# lintian checks the package.
test=(libgtest-dev libgmock-dev libbenchmark-dev tmux faketime clang libclang-rt-dev
      locales tzdata groff-base man-db libhamlib-utils cwdaemon hamradio-files lintian)

case "${1:-}" in
  programs) packages=("${programs[@]}") ;;
  test) packages=("${programs[@]}" "${test[@]}") ;;
  *) echo "usage: $0 programs|test" >&2; exit 2 ;;
esac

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
