#!/usr/bin/env bash
# Tubecore session: the host loads Tubecore, a new drawing gets the sample steel parts set and a
# few pipe parts from it, the drawing is saved and opened again, the catalogue tables are listed
# on the log and the parts are written as plan and isometric pictures and as DXF.
set -euo pipefail
source "$(dirname "$0")/../example_setup.sh" "$1" "$2"
"$build/bin/cadhost" --load Tubecore --load TubecoreExample --script "$here/tubecore.scr" --log session.log > /dev/null
echo "Tubecore session: $out (tubecore.dwg, tubecore-plan.png, tubecore-iso.png, tubecore-iso.svg, tubecore.dxf, session.log)"
