#!/usr/bin/env bash
# Pipe routing: a route of three parallel pipes with two turns and a height jump, continued
# later from its last segment ("WEITER") and joined by tees rising from its northern segment
# ("TSTUECK"), a tee connection to the run and an automatic connection; plan and isometric
# pictures and DXF.
set -euo pipefail
source "$(dirname "$0")/../example_setup.sh" "$1" "$2"
"$build/bin/cadhost" --load Tubecore --script "$here/routing.scr" --log session.log > /dev/null
echo "Pipe routing: $out (routing-plan.png, routing-iso.png, routing.dxf, session.log)"
