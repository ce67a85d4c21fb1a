#!/usr/bin/env bash
# Fails when a library folder includes a header from a layer above it, with
# one line per offending include. The layers, bottom to top: core/; nodes/;
# interaction/ and exact/ (side by side, neither includes the other); scene/;
# then the programs in apps/. Tests, benchmarks and tools may include anything.
set -uo pipefail
cd "$(dirname "$0")/.."

# Each folder with the folders it must not include.
rules=(
  "core:nodes interaction exact scene apps"
  "nodes:interaction exact scene apps"
  "interaction:exact scene apps"
  "exact:interaction scene apps"
  "scene:apps"
)

status=0
for rule in "${rules[@]}"; do
  folder=${rule%%:*}
  above=${rule#*:}
  [ -d "$folder" ] || continue
  dirs="(${above// /|})/"
  pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]$dirs|__has_include[[:space:]]*\([[:space:]]*[<\"]$dirs"
  while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    echo "layer violation: $hit"
    status=1
  done < <(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
             --include='*.yy' --include='*.ll' "$pattern" "$folder" 2>/dev/null)
done
exit $status
