#!/usr/bin/python3
"""Checks the DXF of the fixture session: connected parts on all four media layers."""
import sys

import ezdxf

MEDIA = ("TWK", "TWW", "VL", "RL")


def main(path):
    doc = ezdxf.readfile(path)
    counts = {medium: 0 for medium in MEDIA}
    for entity in doc.modelspace():
        layer = entity.dxf.layer
        for medium in MEDIA:
            if layer.endswith("_ROHRE_" + medium):
                counts[medium] += 1
    missing = [medium for medium, n in counts.items() if n == 0]
    print("entities per medium layer:", counts)
    if missing:
        print("no parts on the layers of", ", ".join(missing))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
