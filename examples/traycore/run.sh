#!/usr/bin/env bash
# Traycore session: the host loads Traycore, a new drawing gets the sample cable-tray parts set
# and a short cable-tray run from it, the drawing is saved, opened again and audited, and the
# quantity take-off is listed on the log; the run is drawn in plan and isometric views (PNG,
# SVG) and as DXF into out/cabletray/.
set -euo pipefail
build="$1"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"
export NORVAK_DATA_DIR="${NORVAK_DATA_DIR:-$(cd "$here/../../data" && pwd)}"
mkdir -p "$out"
cd "$out"
"$build/bin/cadhost" --load Traycore --load TraycoreExample --script "$here/traycore.scr" --log session.log > /dev/null
# The pictures and the DXF of the run go to the cable-tray folder beside this one.
pictures="$out/../cabletray"
mkdir -p "$pictures"
mv -f cabletray-plan.png cabletray-iso.png cabletray-plan.svg cabletray-iso.svg cabletray.dxf "$pictures/"
echo "Traycore session: $out (traycore.dwg, session.log); pictures and DXF: $(cd "$pictures" && pwd)"
