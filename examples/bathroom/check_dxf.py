#!/usr/bin/python3
"""Reads the bathroom session's DXF as a planner's CAD program would and checks the wall bodies:
every face of every polyface mesh names vertices of its own mesh, and the pre-walls are there
with the window in the first one (8 outline points and 16 opening points), beside the third
pre-wall and the piece split off the first; the free-standing wall with a niche next to a mitre
keeps the niche's back and cap; the frame of every corner unit (its fastening
layer) lies within the unit's body."""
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
    # The free-standing pre-wall with a niche (08), redrawn with the mitre of the wall drawn onto
    # its start (09): the niche keeps its back and cap.
    niche = [counts for layer, counts in walls.items() if "_08_" in layer]
    if niche != [(28, 26)]:
        return f"the mitred wall with its niche has (vertices, faces) {niche}, expected [(28, 26)]"
    problem = check_corner_frames(doc)
    if problem:
        return problem
    print(f"{len(walls)} wall bodies; pre-walls (vertices, faces): {sorted(pre_walls.values())}")
    return None


def inside_triangle(p, corners, tolerance):
    """Whether the plan point lies in the triangle or within tolerance outside one of its sides."""
    (ax, ay), (bx, by), (cx, cy) = corners
    area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax)
    for (px, py), (qx, qy) in (((ax, ay), (bx, by)), ((bx, by), (cx, cy)), ((cx, cy), (ax, ay))):
        length = ((qx - px) ** 2 + (qy - py) ** 2) ** 0.5
        cross = (qx - px) * (p[1] - py) - (qy - py) * (p[0] - px)
        # Positive inside for a counter-clockwise triangle; flipped for a clockwise one.
        if (cross if area > 0 else -cross) / length < -tolerance:
            return False
    return True


def check_corner_frames(doc):
    """The frame of every corner unit (the meshes of its wall's fastening layer) lies in its body."""
    bodies = {}
    for mesh in meshes(doc):
        layer = mesh.dxf.layer
        if "_VWÄNDE_" in layer:
            points = [v.dxf.location for v in mesh.vertices if v.is_poly_face_mesh_vertex]
            if len(points) == 6:
                bodies[layer.replace("_A_", "_S_").replace("_VWÄNDE_", "_BEFEST_")] = points
    framed = 0
    for frame_layer, body in bodies.items():
        parts = [m for m in doc.modelspace().query("POLYLINE") if m.is_poly_face_mesh and m.dxf.layer == frame_layer]
        if not parts:
            return f"{frame_layer}: the corner unit has no frame"
        framed += 1
        low = min(p.z for p in body)
        high = max(p.z for p in body)
        triangle = [(p.x, p.y) for p in sorted(body, key=lambda p: p.z)[:3]]
        for part in parts:
            for v in part.vertices:
                if not v.is_poly_face_mesh_vertex:
                    continue
                p = v.dxf.location
                if p.z < low - 0.5 or p.z > high + 0.5 or not inside_triangle((p.x, p.y), triangle, 0.5):
                    return f"{frame_layer}: frame point {tuple(round(c, 1) for c in p)} outside the unit"
    if framed < 3:
        return f"expected three framed corner units, found {framed}"
    return None


if __name__ == "__main__":
    problem = check(sys.argv[1])
    if problem:
        print(problem)
        sys.exit(1)
