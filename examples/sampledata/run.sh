#!/usr/bin/env bash
# Loads the sample parts sets into a new drawing and lists their tables and rows on the log;
# bend rows load their block drawings and are measured by the connection markers. Also checks
# that the checked-in block drawings are what sample_blockgen writes from the parts sets.
# Usage: run.sh BUILD_DIR OUT_DIR
set -euo pipefail
build="${1:?build folder}"
out="${2:?output folder}"
here="$(cd "$(dirname "$0")" && pwd)"
data="$here/../../data"
mkdir -p "$out"
"$build/bin/sample_blockgen" --check "$data"
"$build/bin/sample_partssets" "$data" "$out"
grep -E "^(Loaded|Block|Read back)" "$out/partssets.log"
echo "Tables and rows of the sample parts sets: $out (partssets.log, partssets.dwg)"
