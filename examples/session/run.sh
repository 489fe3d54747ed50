#!/usr/bin/env bash
# The basic host session: draw, save, reopen, and write the views into the output folder.
set -euo pipefail
build="$1"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$out"
cd "$out"
"$build/bin/cadhost" --script "$here/session.scr" --log session.log > /dev/null
echo "Drawing, pictures and DXF of the host session: $out (room.dwg, room-plan.png, room-iso.svg, room.dxf, session.log)"
