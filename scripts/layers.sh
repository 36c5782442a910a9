#!/usr/bin/env bash
# Checks that the layers include downwards only: a record (src/models/) includes nothing from
# services/, viewmodels/, app/ or platform/images/, and src/platform/ nothing from services/,
# viewmodels/ or app/. A record that needs something from above takes it as an argument; the
# image providers' addresses of a record's pictures are made by the screens' models.
# Prints each offending include (file:line:text); fails when there is one.
# Usage: scripts/layers.sh [SOURCE_ROOT]
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$root/src"

offences=$( { grep -rnE '#include "(services|viewmodels|app|platform/images)/' models || true
              grep -rnE '#include "(services|viewmodels|app)/' platform || true; } \
  | sed 's|^|src/|')
if [[ -n "$offences" ]]; then
  echo "$offences"
  echo "layers: the includes above reach up a layer" >&2
  exit 1
fi
