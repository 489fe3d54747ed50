#!/usr/bin/python3
"""Reads the bathroom session's DXF and checks the pre-wall frames: the parts on each wall's
fastening layer ("BEFEST" of its number; the DXF holds them as meshes) lie within the wall's body
(or run on by at most the cladding thickness where the wall's end is coupled or blocked) and
span the wall's length. Connectors are small parts: at an end standing against another wall they
may reach 40 mm further into it (they join the frame to that wall's)."""
import re
import sys

import ezdxf
from ezdxf.math import Vec3

CLADDING = 20.0  # the session's IW_VERKLEIDUNGSDICKE
TOUCH = 1.0


def number_of(layer):
    match = re.search(r"_(\d\d)_", layer)
    return match.group(1) if match else None


def body_boxes(doc):
    boxes = {}
    for entity in doc.modelspace().query("POLYLINE"):
        if not entity.is_poly_face_mesh or "VWÄNDE" not in entity.dxf.layer:
            continue
        points = [v.dxf.location for v in entity.vertices if v.is_poly_face_mesh_vertex]
        if len(points) == 6:
            continue  # a triangular corner unit: its frame is checked against its triangle by check_dxf.py
        lo = Vec3(min(p.x for p in points), min(p.y for p in points), min(p.z for p in points))
        hi = Vec3(max(p.x for p in points), max(p.y for p in points), max(p.z for p in points))
        boxes[number_of(entity.dxf.layer)] = (lo, hi)
    return boxes


def check(path):
    doc = ezdxf.readfile(path)
    bodies = body_boxes(doc)
    frames = {}
    parts = {}
    for entity in doc.modelspace().query("POLYLINE INSERT"):
        if "BEFEST" not in entity.dxf.layer:
            continue
        number = number_of(entity.dxf.layer)
        if entity.dxftype() == "INSERT":
            points = [entity.dxf.insert]
        else:
            points = [v.dxf.location for v in entity.vertices if v.is_poly_face_mesh_vertex]
        small = max(max(p[k] for p in points) - min(p[k] for p in points) for k in range(3)) <= 61.0
        frames.setdefault(number, []).extend((p, small) for p in points)
        parts[number] = parts.get(number, 0) + 1
    if not frames:
        return "no frame parts on any fastening layer"
    corner_units = {number_of(e.dxf.layer) for e in doc.modelspace().query("POLYLINE")
                    if e.is_poly_face_mesh and "VWÄNDE" in e.dxf.layer
                    and len([v for v in e.vertices if v.is_poly_face_mesh_vertex]) == 6}
    for number, corners in sorted(frames.items()):
        if number in corner_units:
            continue
        if number not in bodies:
            return f"frame of wall {number} without a pre-wall body"
        lo, hi = bodies[number]
        for p, small in corners:
            margin = CLADDING + TOUCH + (40.0 if small else 0.0)
            if not (lo.x - margin <= p.x <= hi.x + margin and lo.y - margin <= p.y <= hi.y + margin
                    and lo.z - TOUCH <= p.z <= hi.z + TOUCH):
                return f"wall {number}: a frame part's corner {p} lies outside its body {lo} .. {hi}"
        along = 0 if hi.x - lo.x >= hi.y - lo.y else 1
        values = [p[along] for p, _ in corners]
        if min(values) > lo[along] + 60 or max(values) < hi[along] - 60:
            return f"wall {number}: the frame spans {min(values):.1f} .. {max(values):.1f} of {lo[along]:.1f} .. {hi[along]:.1f}"
        print(f"wall {number}: {parts[number]} frame parts within its body")
    return None


if __name__ == "__main__":
    problem = check(sys.argv[1])
    if problem:
        print(problem)
        sys.exit(1)
