#!/usr/bin/env bash
# Zonecore session: the host loads Zonecore and a small command module, a new drawing gets a
# building tree with room contours, the drawing is saved and opened again, the tree is listed
# on the log and the plan with the filled contours is written as pictures.
set -euo pipefail
build="$1"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"
export NORVAK_DATA_DIR="${NORVAK_DATA_DIR:-$(cd "$here/../../data" && pwd)}"
mkdir -p "$out"
cd "$out"
"$build/bin/cadhost" --load Zonecore --load ZonecoreExample --script "$here/building.scr" --log session.log > /dev/null
echo "Zonecore session: $out (building.dwg, building-plan.png, building-plan.svg, session.log)"
