#!/usr/bin/env bash
# Makes ./sample-contest a ready contest directory on first use: a copy of
# samples/fieldday, the sample HAMDES.DAT and the empty band log file of
# each band it lists. A contest directory that is already there is left
# alone, so the contacts logged in it are kept.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=sample-contest
[ -f "$dir/HAMDES.DAT" ] && exit 0

mkdir -p "$dir"
for file in samples/fieldday/*; do
  [ -e "$dir/${file##*/}" ] || cp "$file" "$dir/"
done
echo "sample contest ready in $dir/"
