#!/usr/bin/env bash
# Pipe routing: a route of three parallel pipes with two turns and a height jump, continued
# later from its last segment ("WEITER") and joined by tees rising from its northern segment
# ("TSTUECK"), a tee connection to the run and an automatic connection; plan and isometric
# pictures and DXF.
set -euo pipefail
build="$1"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"
export NORVAK_DATA_DIR="${NORVAK_DATA_DIR:-$(cd "$here/../../data" && pwd)}"
mkdir -p "$out"
cd "$out"
"$build/bin/cadhost" --load Tubecore --script "$here/routing.scr" --log session.log > /dev/null
echo "Pipe routing: $out (routing-plan.png, routing-iso.png, routing.dxf, session.log)"
