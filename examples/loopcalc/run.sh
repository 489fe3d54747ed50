#!/usr/bin/env bash
# Prints the heat output and largest-loop table of the sample floor-heating system and keeps
# it in OUT_DIR/loopcalc_table.txt. Usage: run.sh BUILD_DIR OUT_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-build}" && pwd)"
mkdir -p "${2:-out/loopcalc}"
out="$(cd "${2:-out/loopcalc}" && pwd)"
"$build/bin/loopcalc_table" "$here/../../data" | tee "$out/loopcalc_table.txt"
echo "Table written to $out/loopcalc_table.txt"
