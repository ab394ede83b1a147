#!/bin/sh
# Copies the settings tree and the data folder of Vantor2 aside before a new installation:
# each folder is copied whole, beside itself, to "<folder>.backup-<date>-<time>". Nothing
# is changed or removed. Run by the set-up launcher's first step, or by hand.
set -eu
stamp=$(date +%Y%m%d-%H%M%S)
settings="${XDG_CONFIG_HOME:-$HOME/.config}/Quorvel Design"
data="${XDG_DATA_HOME:-$HOME/.local/share}/Vantor2"
status=0
for folder in "$settings" "$data"; do
  if [ ! -d "$folder" ]; then
    echo "Nothing to copy: $folder does not exist."
    continue
  fi
  target="$folder.backup-$stamp"
  n=1
  while [ -e "$target" ]; do
    target="$folder.backup-$stamp-$n"
    n=$((n + 1))
  done
  if cp -a -- "$folder" "$target"; then
    echo "Copied $folder to $target."
  else
    echo "Could not copy $folder to $target." >&2
    status=1
  fi
done
exit $status
