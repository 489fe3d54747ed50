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
# The water connections through wall discs of DN 22.
"$build/bin/cadhost" --load Tubecore --load AutoConnectExample --script "$here/walldiscs.scr" --log walldiscs.log > /dev/null
echo "Wall-disc session: $out (walldiscs-iso.png, walldiscs.log)"
# The radiators connected under plaster.
"$build/bin/cadhost" --load Tubecore --load AutoConnectExample --script "$here/underplaster.scr" --log underplaster.log > /dev/null
echo "Under-plaster session: $out (underplaster.log)"
# Three connections: made beyond a free pipe start, refused behind a riser and beside a hose.
"$build/bin/cadhost" --load Tubecore --load AutoConnectExample --script "$here/faults.scr" --log faults.log > /dev/null
echo "Connection faults session: $out (faults-plan.png, faults.log)"
