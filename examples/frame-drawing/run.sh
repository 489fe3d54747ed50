#!/usr/bin/env bash
# Washplan session: a pre-wall against the sample room's north wall, framed as it is drawn; a
# profile and a connector drawn by hand on its frame (BP_DrawProfile, BP_DrawConnector), the
# drawing written as DXF, then the frame built anew with BP_Construct.
set -euo pipefail
source "$(dirname "$0")/../example_setup.sh" "$1" "$2"
"$build/bin/cadhost" --load Washplan --load BathroomView --script "$here/framedrawing.scr" --log session.log > /dev/null
echo "Washplan frame drawing: $out (framedrawing.dxf, session.log)"
