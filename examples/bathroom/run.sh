#!/usr/bin/env bash
# Washplan session: the host loads the bathroom module and the example's view module, draws
# the sample room, pictures the side panel and the pre-wall dialog's pages, draws two corner
# units from the dialog (framed as they are drawn, the first framed again with BP_Construct) and
# copies one, draws two mitred pre-walls in a corner and a window in one of them, a third
# pre-wall against the room face of the second with a niche (BP_DrawAlcove), which is then made
# deeper, and the first split with BP_CutWall; a free-standing pre-wall with a niche and a second
# one mitred onto it; every pre-wall framed by the automatic completion with its weight printed,
# one framed again with BP_Construct; a pre-wall at the south wall mirrored with its frame and a
# window put in the copy; the room goes to out/bathroom/ in plan and iso (PNG) and as DXF.
set -euo pipefail
source "$(dirname "$0")/../example_setup.sh" "$1" "$2"
"$build/bin/cadhost" --load Washplan --load BathroomView --script "$here/bathroom.scr" --log session.log > /dev/null
echo "Washplan session: $out (bathroom-plan.png, bathroom-iso.png, bathroom.dxf, bathroom-panel.png, dialog-*.png, session.log)"
