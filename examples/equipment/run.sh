#!/usr/bin/env bash
# Equipment: "startPwtGenerator" sets up a 400 x 600 x 200 plate heat exchanger with two flanged
# front and two threaded back connections, pictures the dialog, saves "waermetauscher.pwt",
# draws it, picks it back, changes the back DN and changes the drawn exchanger; a pipe run
# starts at a front flange. The plan and the isometric view as pictures, the plan as DXF; an
# outside reader checks the saved file and finds the plate pack in the drawing's extents.
set -euo pipefail
source "$(dirname "$0")/../example_setup.sh" "$1" "$2"
"$build/bin/cadhost" --load Tubecore --script "$here/equipment.scr" --log session.log > /dev/null
/usr/bin/python3 - waermetauscher.pwt equipment.dxf <<'PY'
import sys
import ezdxf
from ezdxf import bbox

raw = open(sys.argv[1], "rb").read()
assert raw.endswith(b"\0") and raw.count(b"\0") == 1, "one zero byte at the end"
fields = raw[:-1].decode("cp1252").split("|")
assert fields[:6] == ["1", "400", "600", "200", "16", "Plattenwärmetauscher Heizung"], fields[:6]
print("saved exchanger: %s x %s x %s, PN %s, %d fields" % (fields[1], fields[2], fields[3], fields[4], len(fields) - 2))

doc = ezdxf.readfile(sys.argv[2])
box = bbox.BoundingBox()
for entity in doc.modelspace():
    extents = bbox.extents([entity])
    # The exchanger stands at the origin; the pipe run leads to the front (y below -250).
    if extents.has_data and extents.extmin.y > -260:
        box.extend([extents.extmin, extents.extmax])
assert box.has_data, "no entity of the exchanger in the DXF"
print("exchanger extents: x %.0f .. %.0f, y %.0f .. %.0f, z %.0f .. %.0f" % (
    box.extmin.x, box.extmax.x, box.extmin.y, box.extmax.y, box.extmin.z, box.extmax.z))
assert abs(box.extmin.z + 300) < 1 and box.extmax.z >= 299, box            # 600 high, flanges above
assert box.extmax.x >= 199 and box.extmin.x <= -199, box                     # 400 wide
PY
echo "Equipment: $out (equipment-dialog*.png, waermetauscher.pwt, equipment-plan.png, equipment-iso.png, equipment.dxf, session.log)"
