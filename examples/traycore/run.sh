#!/usr/bin/env bash
# Traycore session: the host loads Traycore, a new drawing gets the sample cable-tray parts set
# and a short cable-tray run from it, the drawing is saved, opened again and audited, and the
# quantity take-off is listed on the log; the run is drawn in plan and isometric views (PNG,
# SVG) and as DXF into out/cabletray/; last the run is placed again in a new drawing, mirrored, and
# each copy is checked against the mirror image of its original.
set -euo pipefail
source "$(dirname "$0")/../example_setup.sh" "$1" "$2"
"$build/bin/cadhost" --load Traycore --load TraycoreExample --script "$here/traycore.scr" --log session.log > /dev/null
# The pictures and the DXF of the run go to the cable-tray folder beside this one.
pictures="$out/../cabletray"
mkdir -p "$pictures"
mv -f cabletray-plan.png cabletray-iso.png cabletray-plan.svg cabletray-iso.svg cabletray.dxf "$pictures/"
echo "Traycore session: $out (traycore.dwg, session.log); pictures and DXF: $(cd "$pictures" && pwd)"
