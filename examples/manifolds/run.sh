#!/usr/bin/env bash
# Manifolds: the manifold editor session (manifolds.scr) sets up a two-chamber heating manifold
# with three pairs of nozzles, butterfly valves, a pump and a heat meter, saves it as
# "heizverteiler.manifold", draws it, saves the drawing, reopens it and reads the manifold back
# with "Holen <"; an outside program hands the saved set-up to "TubeplanDrawVerteiler", which
# draws it a second time. Outside readers check the saved set-up and the drawing's DXF: the beam on its
# consoles, the six nozzles with their valves standing upright above it, pump and heat meter
# on top of the first pair.
set -euo pipefail
source "$(dirname "$0")/../example_setup.sh" "$1" "$2"
rm -f heizverteiler.manifold manifolds.dwg manifolds.dxf
"$build/bin/cadhost" --load Tubecore --load ManifoldCaller --script "$here/manifolds.scr" --log session.log > /dev/null
/usr/bin/python3 - heizverteiler.manifold manifolds.dxf <<'PY'
import sys
import ezdxf
from ezdxf import bbox

text = open(sys.argv[1], "rb").read().decode("utf-8", "replace")
for expected in ("ZKV 120", "Stahl EN 10220 PN16", "HK Nord", "AK-PN16-DN50", "UP-DN50", "WZ-DN50"):
    assert expected in text, "the saved set-up names " + expected
print("saved set-up: %d bytes, type, valves, pump and heat meter named" % len(text))

doc = ezdxf.readfile(sys.argv[2])
box = bbox.extents(doc.modelspace())
assert box.has_data, "nothing in the DXF"
print("manifold extents: x %.0f .. %.0f, y %.0f .. %.0f, z %.0f .. %.0f" % (
    box.extmin.x, box.extmax.x, box.extmin.y, box.extmax.y, box.extmin.z, box.extmax.z))
# The set-up's distances: 100 to the first nozzle, five between nozzles, 100 after the last.
ends = [float(v) for v in text.split("StAbstLR=")[1].split("\n")[0].split(":")[0::2]]
pitches = [float(v) for v in text.split("StAbst=")[1].split("\n")[0].split(":")[0::2]]
length = sum(ends) + sum(pitches)
assert len(pitches) == 5, pitches
# The consoles stand on the floor (z 0); the beam ends at its length (the levers of the first
# valve reach out past its start); the valves, pump and heat meter rise above the beam's top
# (console 270 + beam 200) by the two levels.
assert abs(box.extmin.z) < 1, box
assert abs(box.extmax.x - length) < 1, (box, length)
levels = [float(v) for v in text.split("SpHoehen=")[1].split("\n")[0].split(":")]
assert box.extmax.z > 470 + sum(levels), (box, levels)
print("beam %.0f long, nozzle pitch %.0f, levels %s" % (length, pitches[0], levels))
PY
echo "Manifolds: $out (manifolds-dialog.png, heizverteiler.manifold, manifolds-plan.png, manifolds-iso.png," \
  "manifolds.dxf, manifolds-dialog-picked.png, manifolds-handed-over.png, session.log)"
