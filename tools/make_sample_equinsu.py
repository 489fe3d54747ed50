#!/usr/bin/python3
"""Writes the sample equipment-insulation catalogue under data/equinsu/.

    /usr/bin/python3 tools/make_sample_equinsu.py           write the files
    /usr/bin/python3 tools/make_sample_equinsu.py --check   exit 1 when a file differs

What it writes (one catalogue folder, as the catalogue manager lists it):
  data/equinsu/DMX_EQUINSU/KDX/EquInsu_pumpen.csv    pumps and valves, code page 1252
  data/equinsu/DMX_EQUINSU/KDX/EquInsu_behaelter.csv vessels, code page 1252
  data/equinsu/DMX_EQUINSU/KDX/EquInsuInfo.prd       system descriptions and pictures

The item files are deliberately not clean: an empty article, an empty drawing, a key given
twice in one system (the later line wins), an empty system column and umlauts in code page
1252, so the store's reader is exercised by the sample as it is by real catalogues.
Two systems: "Kälte" (closed-cell foam) and "Wärme" (mineral wool with sheet jacket).
Nothing here reads the clock or the environment: the same source gives the same files.
"""

import os
import sys

from tool_arguments import arguments

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
CAT = os.path.join(ROOT, "data", "equinsu", "DMX_EQUINSU")

PUMPS = [
    # equipment key; insulation article; system; drawing (relative to 3D\)
    ("PMP_100200", "DS-P32", "Wärme", "pumpen\\ds_p32.dwg"),
    ("PMP_100201", "DS-P40", "Wärme", "pumpen\\ds_p40.dwg"),
    ("PMP_100200", "KS-P32", "Kälte", "pumpen\\ks_p32.dwg"),
    ("PMP_100201", "KS-P40", "Kälte", "pumpen\\ks_p40.dwg"),
    ("VNT_2050", "", "Wärme", "ventile\\ds_v50.dwg"),         # no article: skipped
    ("VNT_2065", "DS-V65", "Wärme", ""),                       # no drawing: skipped
    ("VNT_2080", "DS-V80", "Wärme", "ventile\\ds_v80.dwg"),
    ("VNT_2080", "DS-V80L", "Wärme", "ventile\\ds_v80l.dwg"),  # same key: replaces the line above
    ("VNT_2100", "DS-V100", "", "ventile\\ds_v100.dwg"),       # no system: a system without a name
]
VESSELS = [
    ("BEH_300", "DS-B300", "Wärme", "behälter\\ds_b300.dwg"),
    ("BEH_500", "KS-B500", "Kälte", "behälter\\ks_b500.dwg"),
]
INFO = """#PRD 1 nodes=1 leaves=2
# Equipment-insulation systems of the sample catalogue.
# Written by tools/make_sample_equinsu.py; edit the tool, not this file.
[Dämmsysteme]
  Wärme=1:waerme.bmp:Mineralwolle mit Blechmantel, für Heizung bis 150 °C
  Kälte=1:kaelte.bmp:Geschlossenzelliger Schaum, diffusionsdicht, für Kälte und Kaltwasser
[/Dämmsysteme]
"""


def csv_bytes(rows):
    return "".join(";".join(r) + "\r\n" for r in rows).encode("cp1252")


def files():
    kdx = os.path.join(CAT, "KDX")
    return {
        os.path.join(kdx, "EquInsu_pumpen.csv"): csv_bytes(PUMPS),
        os.path.join(kdx, "EquInsu_behaelter.csv"): csv_bytes(VESSELS),
        os.path.join(kdx, "EquInsuInfo.prd"): INFO.encode("utf-8"),
    }


def main():
    check = "--check" in arguments(sys.argv, __doc__)
    differ = False
    for path, data in files().items():
        old = open(path, "rb").read() if os.path.exists(path) else None
        if old == data:
            continue
        if check:
            print("differs: " + os.path.relpath(path, ROOT))
            differ = True
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
