#!/usr/bin/env bash
# Checks that the layers include downwards only: a record (src/models/) includes nothing from
# services/, viewmodels/, app/ or platform/images/, and src/platform/ nothing from services/,
# viewmodels/ or app/. A record that needs something from above takes it as an argument.
# Prints each offending include (file:line:text); fails when there is one.
# Usage: scripts/layers.sh [SOURCE_ROOT]
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$root/src"

# Image addresses that QML reads straight from a record's property: they move out of the records
# once the screens' list models hand them out.
known=(models/Song.cpp:platform/images/RemoteImageProvider.h
       models/CoverArtwork.cpp:platform/images/ArtworkImageProvider.h)

offences=$( { grep -rnE '#include "(services|viewmodels|app|platform/images)/' models || true
              grep -rnE '#include "(services|viewmodels|app)/' platform || true; } \
  | while IFS= read -r line; do
      file=${line%%:*}
      header=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$line")
      [[ " ${known[*]} " == *" $file:$header "* ]] || echo "src/$line"
    done)
if [[ -n "$offences" ]]; then
  echo "$offences"
  echo "layers: the includes above reach up a layer" >&2
  exit 1
fi
