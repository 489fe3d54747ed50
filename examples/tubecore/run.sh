#!/usr/bin/env bash
# Tubecore session: the host loads Tubecore, a new drawing gets the sample steel parts set and a
# few pipe parts from it, the drawing is saved and opened again, the catalogue tables are listed
# on the log and the parts are written as plan and isometric pictures and as DXF.
set -euo pipefail
build="$1"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"
export NORVAK_DATA_DIR="${NORVAK_DATA_DIR:-$(cd "$here/../../data" && pwd)}"
mkdir -p "$out"
cd "$out"
"$build/bin/cadhost" --load Tubecore --load TubecoreExample --script "$here/tubecore.scr" --log session.log > /dev/null
echo "Tubecore session: $out (tubecore.dwg, tubecore-plan.png, tubecore-iso.png, tubecore-iso.svg, tubecore.dxf, session.log)"
