#!/usr/bin/env bash
# Automatic connection: pipes with free ends are joined by the routing engine's bends and the
# pipes lengthened to them; plan and isometric pictures and DXF.
set -euo pipefail
build="$1"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"
export NORVAK_DATA_DIR="${NORVAK_DATA_DIR:-$(cd "$here/../../data" && pwd)}"
mkdir -p "$out"
cd "$out"
"$build/bin/cadhost" --load Tubecore --load AutoConnectExample --script "$here/autoconnect.scr" --log session.log > /dev/null
echo "Automatic-connection session: $out (autoconnect-plan.png, autoconnect-iso.png, autoconnect.dxf, session.log)"
# Fixtures and radiators connected to the water and heating pipes.
"$build/bin/cadhost" --load Tubecore --load AutoConnectExample --script "$here/fixtures.scr" --log fixtures.log > /dev/null
/usr/bin/python3 "$here/check_fixtures_dxf.py" fixtures.dxf
echo "Fixture session: $out (fixtures-plan.png, fixtures-iso.png, fixtures.dxf, fixtures.log)"
