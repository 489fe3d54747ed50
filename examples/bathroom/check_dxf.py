#!/usr/bin/python3
"""Reads the bathroom session's DXF as a planner's CAD program would and checks the wall bodies:
every face of every polyface mesh names vertices of its own mesh, and the pre-walls are there
with the window in the first one (8 outline points and 16 opening points), beside the third
pre-wall and the piece split off the first."""
import sys

import ezdxf


def meshes(doc):
    """The wall bodies (the frames' parts on the fastening layers are meshes as well)."""
    for entity in doc.modelspace().query("POLYLINE"):
        if entity.is_poly_face_mesh and "VWÄNDE" in entity.dxf.layer:
            yield entity


def check(path):
    doc = ezdxf.readfile(path)
    walls = {}
    for mesh in meshes(doc):
        points = [v for v in mesh.vertices if v.is_poly_face_mesh_vertex]
        faces = [v for v in mesh.vertices if v.is_face_record]
        if not faces:
            return f"{mesh.dxf.layer}: a mesh without faces"
        for face in faces:
            for key in ("vtx0", "vtx1", "vtx2", "vtx3"):
                index = abs(face.dxf.get(key, 0))
                if index == 0 and key == "vtx3":
                    continue
                if index < 1 or index > len(points):
                    return f"{mesh.dxf.layer}: face names vertex {index} of {len(points)}"
        walls[mesh.dxf.layer] = (len(points), len(faces))
    pre_walls = {layer: counts for layer, counts in walls.items() if "_04_" in layer or "_05_" in layer}
    if len(pre_walls) != 2:
        return f"expected the two pre-walls, found layers {sorted(walls)}"
    with_window = [counts for counts in pre_walls.values() if counts[0] == 8 + 16]
    plain = [counts for counts in pre_walls.values() if counts[0] == 8]
    if len(with_window) != 1 or len(plain) != 1:
        return f"pre-wall vertex counts {sorted(pre_walls.values())}"
    # The wall in front of the east pre-wall (06) and the split-off piece of the first (07).
    later = [layer for layer in walls if "_06_" in layer or "_07_" in layer]
    if len(later) != 2:
        return f"expected the third pre-wall and the cut piece, found layers {sorted(walls)}"
    print(f"{len(walls)} wall bodies; pre-walls (vertices, faces): {sorted(pre_walls.values())}")
    return None


if __name__ == "__main__":
    problem = check(sys.argv[1])
    if problem:
        print(problem)
        sys.exit(1)
