#!/usr/bin/env bash
# Equipment: "startPwtGenerator" sets up a 400 x 600 x 200 plate heat exchanger with two flanged
# front and two threaded back connections, pictures the dialog, saves "waermetauscher.pwt",
# draws it, picks it back, changes the back DN and changes the drawn exchanger; a pipe run
# starts at a front flange. The plan and the isometric view as pictures, the plan as DXF; an
# outside reader checks the saved file and finds the plate pack in the drawing's extents.
# Then "startArmaturGenerator" makes a flange pump, a female-thread double pump and a flanged
# three-way valve, each placed from the catalogue "PIPE_EZBT"; the part files are pictured and
# read as DXF. That session works on a copy of the sample installation, because the generator
# writes its parts into the catalogue's folder.
set -euo pipefail
source "$(dirname "$0")/../example_setup.sh" "$1" "$2"
"$build/bin/cadhost" --load Tubecore --script "$here/equipment.scr" --log session.log > /dev/null
rm -rf data
cp -r "$NORVAK_DATA_DIR" data
NORVAK_DATA_DIR="$out/data" "$build/bin/cadhost" --load Tubecore --script "$here/generator.cadhost" \
  --log generator.log > /dev/null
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
/usr/bin/python3 - generator.dxf part-pumpe.dxf part-doppelpumpe.dxf part-ventil.dxf <<'PY'
import sys
import ezdxf
from ezdxf import bbox

def extents(path):
    box = bbox.extents(ezdxf.readfile(path).modelspace())
    assert box.has_data, "nothing in " + path
    return box

placed = extents(sys.argv[1])
print("placed parts: x %.0f .. %.0f, z %.0f .. %.0f" % (placed.extmin.x, placed.extmax.x, placed.extmin.z, placed.extmax.z))
assert placed.extmin.x < 100 and placed.extmax.x > 1900, placed   # pump at 0, valve at 2000
for path, length, overhang in ((sys.argv[2], 300, 250), (sys.argv[3], 400, 300), (sys.argv[4], 250, 200)):
    box = extents(path)
    print("%s: y %.0f .. %.0f, z %.0f .. %.0f" % (path, box.extmin.y, box.extmax.y, box.extmin.z, box.extmax.z))
    # The in-line connections lie on Z from 0 to the installation length (their arrows reach
    # beyond); the motor reaches the overhang towards -Y.
    assert box.extmin.z < 0 and box.extmax.z > length, (path, box)
    assert abs(box.extmin.y + overhang) < 1, (path, box)
PY
rm -rf data
echo "Equipment: $out (equipment-dialog*.png, waermetauscher.pwt, equipment-plan.png, equipment-iso.png, equipment.dxf, session.log;" \
  "generator-dialog-*.png, generator-plan.png, generator-iso.png, generator.dxf, part-*-iso.png, part-*.dxf, generator.log)"
