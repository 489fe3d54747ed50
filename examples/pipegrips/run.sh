#!/usr/bin/env bash
# Pipe grips session: a run of steel parts edited by its grips (stretch, DN change with the
# neighbours following, typed axis distance, drawing on from a free end), pictures before and after.
set -euo pipefail
build="$1"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"
export NORVAK_DATA_DIR="${NORVAK_DATA_DIR:-$(cd "$here/../../data" && pwd)}"
mkdir -p "$out"
cd "$out"
"$build/bin/cadhost" --load Tubecore --load TubecoreExample --script "$here/pipegrips.scr" --log session.log > /dev/null
echo "Pipe grips session: $out (pipegrips-before.png, pipegrips-after.png, pipegrips.dwg, session.log)"
