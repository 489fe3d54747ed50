#!/usr/bin/env bash
# Vessel builder: "startBehaelter" configures a standing DN 1000 vessel (dished heads, four feet,
# three body nozzles, a flanged top nozzle), pictures the dialog with the dimension sheet, the
# preview and the nozzle page, saves "puffer.beh2", draws it and a rectangular tank with face
# nozzles, takes the first back and changes a nozzle; a pipe run starts at a nozzle. The plan
# and the isometric view as pictures, the plan as DXF; an outside DXF reader finds the vessel's
# height and diameter in the drawing's extents.
set -euo pipefail
source "$(dirname "$0")/../example_setup.sh" "$1" "$2"
"$build/bin/cadhost" --load Tubecore --script "$here/vessels.scr" --log session.log > /dev/null
test -s puffer.beh2
/usr/bin/python3 - vessels.dxf <<'PY'
import sys
import ezdxf
from ezdxf import bbox

doc = ezdxf.readfile(sys.argv[1])
# The parts' own geometry (colour by layer or block); red axis lines and green direction marks
# reach beyond the parts and stay out.
box = bbox.BoundingBox()
for entity in doc.modelspace():
    if entity.dxf.color in (1, 3):
        continue
    extents = bbox.extents([entity])
    # The round vessel stands at the origin, the tank at 4000,0 and the pipe run leads east.
    if extents.has_data and extents.extmax.x < 1200:
        box.extend([extents.extmin, extents.extmax])
assert box.has_data, "no entity of the round vessel in the DXF"
# Nothing but the shell reaches south: its outside radius is half the diameter.
diameter = -2 * box.extmin.y
height = box.extmax.z
print("round vessel: shell diameter %.0f mm, height %.0f mm over the floor (%.0f)" % (diameter, height, box.extmin.z))
assert abs(diameter - 1016) < 1, diameter                 # DN 1000 shell, 1016 outside
assert abs(box.extmin.z) < 1e-6, box.extmin               # the feet stand on the floor
assert 2500 < height < 2800, height                      # 500 + 2000, and the top nozzle above the head
PY
echo "Vessel builder: $out (vessels-dialog-first/-sheet/-nozzles/-preview/-tank.png, puffer.beh2, vessels-plan.png, vessels-iso.png, vessels.dxf, session.log)"
