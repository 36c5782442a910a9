#!/usr/bin/env bash
# Checks that the layers of src/ include downwards only. From the bottom:
#   models/      records: need nothing of the desktop, the services or the screens
#   platform/    what the desktop provides (decoding/ is the part of it loaded on first use)
#   services/    one folder per area
#   viewmodels/  the screens' logic
#   app/         the composition root
# A layer includes only the layers below it. A record that needs something from above takes it as
# an argument; the image providers' addresses of a record's pictures are made by the screens' models.
# Prints each offending include (file:line:text); fails when there is one.
# Usage: scripts/layers.sh [SOURCE_ROOT]
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$root/src"

# Each layer with the layers above it, which it must not include.
declare -A above=(
  [models]="platform|decoding|services|viewmodels|app"
  [platform]="services|viewmodels|app"
  [decoding]="services|viewmodels|app"
  [services]="viewmodels|app"
  [viewmodels]="app"
)
offences=""
for layer in "${!above[@]}"; do
  found=$(grep -rnE "#include \"(${above[$layer]})/" "$layer" || true)
  [[ -n "$found" ]] && offences+="$found"$'\n'
done
if [[ -n "$offences" ]]; then
  printf '%s' "$offences" | sed 's|^|src/|' | sort
  echo "layers: the includes above reach up a layer" >&2
  exit 1
fi
