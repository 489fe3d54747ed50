#!/usr/bin/env bash
# Automatic connection: pipes with free ends are joined by the routing engine's bends and the
# pipes lengthened to them; plan and isometric pictures and DXF.
set -euo pipefail
source "$(dirname "$0")/../example_setup.sh" "$1" "$2"
"$build/bin/cadhost" --load Tubecore --load AutoConnectExample --script "$here/autoconnect.scr" --log session.log > /dev/null
echo "Automatic-connection session: $out (autoconnect-plan.png, autoconnect-iso.png, autoconnect.dxf, session.log)"
# Fixtures and radiators connected to the water and heating pipes.
"$build/bin/cadhost" --load Tubecore --load AutoConnectExample --script "$here/fixtures.scr" --log fixtures.log > /dev/null
/usr/bin/python3 "$here/check_fixtures_dxf.py" fixtures.dxf
echo "Fixture session: $out (fixtures-plan.png, fixtures-iso.png, fixtures.dxf, fixtures.log)"
