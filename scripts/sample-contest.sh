#!/usr/bin/env bash
# Makes ./sample-contest a ready contest directory on first use: the sample
# HAMDES.DAT and one empty band log file (the end-of-log marker in record 1)
# per band it lists. A contest directory that is already there is left alone,
# so the contacts logged in it are kept.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=sample-contest
sample=samples/fieldday/HAMDES.DAT
[ -f "$dir/HAMDES.DAT" ] && exit 0

mkdir -p "$dir"
cp "$sample" "$dir/HAMDES.DAT"

# The bands are the lines after the sixth, up to the end-of-file byte.
tr -d '\0' <"$sample" | tr -d '\r' | sed -n '7,$p' | grep -av $'\x1a' |
  while IFS= read -r band; do
    file="$dir/HM$band.DAT"
    [ -e "$file" ] && continue
    { printf '\031'; head -c 127 /dev/zero; } >"$file"
  done
echo "sample contest ready in $dir/"
