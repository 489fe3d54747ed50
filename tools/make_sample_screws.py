#!/usr/bin/python3
"""Writes the sample screw catalogue of the flange bolting under data/.

    /usr/bin/python3 tools/make_sample_screws.py           write the file
    /usr/bin/python3 tools/make_sample_screws.py --check   exit 1 when it differs

  data/catalogues/SCHRAUBEN_MUSTER/3DSCREWS.prd   the catalogue's "3DSCREWS" content

One child node per series; its leaf "Name" is the menu text and every leaf of its child
"DATA" is one screw: article : M number : length. The lengths are those the public tables
list for the series: hexagon head screws ISO 4017 (thread to the head) and ISO 4014 (shank),
each from the shortest length of the size up, in the standard length steps; every screw is
used with a nut ISO 4032 and two washers ISO 7089. The block drawings of the screws are
written by screws_samplegen (examples/screws). The maker and the article numbers are
invented. The catalogue list (data/catalogues/Kataloge.prd) names the catalogue; it is
written by tools/make_sample_installation.py.
"""

import os
import sys

from make_sample_installation import Node, prd_text
from tool_arguments import arguments

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

# Standard length steps of hexagon head screws (mm).
STEPS = [20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160,
         180, 200, 220, 240]

# Length ranges per size, within what the standards list for each.
SERIES = [
    ("ISO4017", "Sechskantschraube ISO 4017 8.8 verzinkt", "SK4017",
     {10: (20, 100), 12: (25, 120), 16: (35, 120), 20: (40, 120), 24: (50, 120)}),
    ("ISO4014", "Sechskantschraube ISO 4014 8.8 verzinkt (Schaft)", "SK4014",
     {10: (45, 100), 12: (50, 120), 16: (65, 160), 20: (80, 200), 24: (90, 240)}),
]

OUTPUT = "data/catalogues/SCHRAUBEN_MUSTER/3DSCREWS.prd"


def catalogue():
    root = Node("3DSCREWS")
    for key, name, prefix, ranges in SERIES:
        series = root.child(key)
        series.leaf("Name", name)
        data = series.child("DATA")
        for size, (shortest, longest) in sorted(ranges.items()):
            for length in STEPS:
                if shortest <= length <= longest:
                    data.leaf("S", "%s-M%dx%d" % (prefix, size, length), size, length)
    return prd_text(root, "Screw catalogue of the sample maker \"Schraubenhandel Muster\".\n"
                          "Written by tools/make_sample_screws.py; edit the tool, not this file.")


def main(argv):
    check = "--check" in arguments(argv, __doc__)
    path = os.path.join(ROOT, OUTPUT)
    data = catalogue().encode("utf-8")
    try:
        with open(path, "rb") as f:
            same = f.read() == data
    except OSError:
        same = False
    if same:
        return 0
    if check:
        print("out of date (run tools/make_sample_screws.py):", OUTPUT)
        return 1
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)
    print("wrote", OUTPUT)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
