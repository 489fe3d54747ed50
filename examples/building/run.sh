#!/usr/bin/env bash
# Zonecore session: the host loads Zonecore and a small command module, a new drawing gets a
# building tree with room contours, the drawing is saved and opened again, the tree is listed
# on the log and the plan with the filled contours is written as pictures.
set -euo pipefail
source "$(dirname "$0")/../example_setup.sh" "$1" "$2"
"$build/bin/cadhost" --load Zonecore --load ZonecoreExample --script "$here/building.scr" --log session.log > /dev/null
echo "Zonecore session: $out (building.dwg, building-plan.png, building-plan.svg, session.log)"
