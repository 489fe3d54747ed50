#!/usr/bin/env bash
# Pipe construction: "startPiping" draws a heating run of the sample steel set part by part
# (pipes to typed points, bends, a tee with a smaller branch, the reducer found by the joining,
# a flange pair, caps); the drawing is saved and opened again, then pictured.
set -euo pipefail
source "$(dirname "$0")/../example_setup.sh" "$1" "$2"
"$build/bin/cadhost" --load Tubecore --script "$here/construction.scr" --log session.log > /dev/null
echo "Pipe construction: $out (construction.dwg, construction-plan.png, construction-iso.png, construction-iso.svg, construction.dxf, session.log)"
