#!/usr/bin/python3
"""Writes the generated part of the sample installation under data/.

    /usr/bin/python3 tools/make_sample_installation.py           write the files
    /usr/bin/python3 tools/make_sample_installation.py --check   exit 1 when a file differs

What it writes (layouts in data/README.md):
  data/partssets/RWB_STAHL_PN16.prd      welded steel piping, EN 10220 pipes DN15 to DN300
  data/partssets/KPM_KUPFER_PRESS.prd    copper tubes (EN 1057) with press fittings
  data/partssets/FWM_WELLSCHLAUCH.prd    stainless corrugated hoses: a set of flexible pipes only
  data/partssets/NVK_BEHAELTER*.prd      the vessel builder's shells and heads, nozzle pipes and flanges
  data/partssets/NVK_STAHL_HEIZUNG.prd   steel pipes and PN 6/10/16 flanges ("Piping_STEEL_HEATING")
  data/catabase/rwb_steel/*.sql          articles, article sets and connection accessories
  data/catabase/kpm_copper/*.sql         articles of the copper press set
  data/catabase/fwm_flex/*.sql           articles of the hose set
  data/catabase/nvkiso_insulation/*.sql  insulation articles
  data/insulation/Daemmstoffe.tabelle    insulation materials
  data/insulation/Daemmdicken.tabelle    insulation thickness by type and DN
  data/installation/*.prd                installation types, media, trades, components
  data/catalogues/VERTEILER_MUSTER/*     manifold types and their pictures (tools/sample_manifolds.py)

Dimensions follow the public standard tables (EN 10220, EN 10253, EN 1092-1, EN 1514-1,
DIN 28011, DIN 28013, EN 1057); weights are computed from the dimensions with steel
7.85 kg/dm3 and copper 8.93 kg/dm3, so every row is consistent with its own numbers.
Nothing here reads the clock or the environment: the same source gives the same files.
"""

import math
import os
import sys

from sample_fitting_catalogues import fitting_catalogue_files
from sample_manifolds import manifold_files
from tool_arguments import arguments

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
STEEL = 7.85e-6   # kg/mm3
COPPER = 8.93e-6
GASKET = 1.8e-6

# ---------------------------------------------------------------------------------------
# Node trees in the ".prd" text form


class Node:
    def __init__(self, name):
        self.name = name
        self.leaves = []
        self.children = []

    def leaf(self, key, *values):
        self.leaves.append((key, ":".join(fmt(v) for v in values)))
        return self

    def child(self, name):
        node = Node(name)
        self.children.append(node)
        return node

    def counts(self):
        nodes, leaves = 1, len(self.leaves)
        for c in self.children:
            n, l = c.counts()
            nodes += n
            leaves += l
        return nodes, leaves


def fmt(value):
    if isinstance(value, str):
        if ":" in value:
            raise ValueError("':' separates values and cannot stand in one: %r" % value)
        return value
    if isinstance(value, bool):
        return "1" if value else "0"
    if isinstance(value, int):
        return str(value)
    text = "%.4f" % value
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def escape(text, field):
    out = []
    for i, c in enumerate(text):
        first = i == 0
        if c == "\\":
            out.append("\\\\")
        elif c == "\n":
            out.append("\\n")
        elif c == "\r":
            out.append("\\r")
        elif c == "\t":
            out.append(c if field == "value" else "\\t")
        elif ord(c) < 0x20 or ord(c) == 0x7F:
            out.append("\\u{%X}" % ord(c))
        elif first and c == " " and field != "value":
            out.append("\\s")
        elif field == "key" and c == "=":
            out.append("\\=")
        elif first and field == "key" and c in "[#":
            out.append("\\" + c)
        elif first and field == "name" and c == "/":
            out.append("\\/")
        else:
            out.append(c)
    return "".join(out)


def prd_text(root, comment):
    nodes, leaves = root.counts()
    lines = ["#PRD 1 nodes=%d leaves=%d" % (nodes, leaves)]
    lines += ["# " + line for line in comment.strip().splitlines()]

    def write(node, depth):
        indent = "  " * depth
        name = escape(node.name, "name")
        lines.append("%s[%s]" % (indent, name))
        for key, value in node.leaves:
            lines.append("%s  %s=%s" % (indent, escape(key, "key"), escape(value, "value")))
        for c in node.children:
            write(c, depth + 1)
        lines.append("%s[/%s]" % (indent, name))

    write(root, 0)
    return "\n".join(lines) + "\n"


# ---------------------------------------------------------------------------------------
# Standard dimensions

# EN 10220 outer diameters (series 1) with the usual walls of welded and seamless
# installation pipe; DN15 to DN50 match the light series of EN 10255.
STEEL_PIPES = [  # DN, outer diameter, wall
    (15, 21.3, 2.0), (20, 26.9, 2.3), (25, 33.7, 2.6), (32, 42.4, 2.6), (40, 48.3, 2.6),
    (50, 60.3, 2.9), (65, 76.1, 2.9), (80, 88.9, 3.2), (100, 114.3, 3.6), (125, 139.7, 4.0),
    (150, 168.3, 4.5), (200, 219.1, 6.3), (250, 273.0, 6.3), (300, 323.9, 7.1),
]
PIPE = {dn: (d, s) for dn, d, s in STEEL_PIPES}
DNS = [dn for dn, _, _ in STEEL_PIPES]

# EN 10253 type 3D bend radii.
BEND_3D = {15: 28.5, 20: 28.5, 25: 38.0, 32: 47.5, 40: 57.0, 50: 76.0, 65: 95.0, 80: 114.5,
           100: 152.5, 125: 190.5, 150: 228.5, 200: 305.0, 250: 381.0, 300: 457.0}

# EN 10253 tees: centre to end of the run (equal tees: also of the branch).
TEE_C = {15: 25, 20: 29, 25: 38, 32: 48, 40: 57, 50: 64, 65: 76, 80: 86, 100: 105,
         125: 124, 150: 143, 200: 178, 250: 216, 300: 254}

# EN 10253 reducers: length by the larger DN.
REDUCER_L = {20: 38, 25: 51, 32: 51, 40: 64, 50: 76, 65: 89, 80: 89, 100: 102, 125: 127,
             150: 140, 200: 152, 250: 178, 300: 203}

# Reducer pairs that the steel set lists as enlargements (small DN first) instead of
# reductions; every DN pair stays catalogued in one orientation only.
ENLARGING_ONLY = {(65, 50), (80, 65)}

# EN 1092-1 PN16 weld-neck flanges (type 11): flange diameter D, bolt circle K, hole
# diameter, bolt count, bolt size, thickness C2, overall height H2, neck length H3, hub
# diameter N1, raised face diameter d1.
FLANGE_PN16 = {
    15: (95, 65, 14, 4, 12, 16, 45, 6, 32, 45),
    20: (105, 75, 14, 4, 12, 18, 50, 6, 40, 58),
    25: (115, 85, 14, 4, 12, 18, 50, 6, 46, 68),
    32: (140, 100, 18, 4, 16, 18, 55, 6, 56, 78),
    40: (150, 110, 18, 4, 16, 18, 55, 7, 64, 88),
    50: (165, 125, 18, 4, 16, 18, 62, 8, 74, 102),
    65: (185, 145, 18, 8, 16, 18, 62, 10, 92, 122),
    80: (200, 160, 18, 8, 16, 20, 66, 10, 105, 138),
    100: (220, 180, 18, 8, 16, 20, 70, 12, 131, 158),
    125: (250, 210, 18, 8, 16, 22, 76, 12, 156, 188),
    150: (285, 240, 22, 8, 20, 22, 80, 12, 184, 212),
    200: (340, 295, 22, 12, 20, 24, 92, 16, 235, 268),
    250: (405, 355, 26, 12, 24, 26, 100, 16, 292, 320),
    300: (460, 410, 26, 12, 24, 28, 110, 16, 344, 370),
}
RAISED_FACE = 2.0  # height f1 of the raised face

# EN 1092-1 PN6 weld-neck flanges (type 11), the same columns as FLANGE_PN16.
FLANGE_PN6 = {
    15: (80, 55, 11, 4, 10, 12, 28, 6, 30, 35),
    20: (90, 65, 11, 4, 10, 14, 30, 6, 38, 45),
    25: (100, 75, 11, 4, 10, 14, 35, 6, 42, 55),
    32: (120, 90, 14, 4, 12, 14, 35, 6, 55, 70),
    40: (130, 100, 14, 4, 12, 14, 38, 7, 62, 80),
    50: (140, 110, 14, 4, 12, 14, 38, 8, 74, 90),
    65: (160, 130, 14, 4, 12, 14, 38, 9, 88, 110),
    80: (190, 150, 18, 4, 16, 16, 42, 10, 102, 128),
    100: (210, 170, 18, 4, 16, 16, 45, 10, 130, 148),
    125: (240, 200, 18, 8, 16, 18, 48, 10, 155, 178),
    150: (265, 225, 18, 8, 16, 18, 48, 12, 184, 202),
    200: (320, 280, 18, 8, 16, 20, 55, 15, 236, 258),
    250: (375, 335, 18, 12, 16, 22, 60, 15, 290, 312),
    300: (440, 395, 22, 12, 20, 22, 62, 15, 342, 365),
}
# PN10 equals PN16 up to DN150 and differs above it.
FLANGE_PN10 = dict(FLANGE_PN16)
FLANGE_PN10.update({
    200: (340, 295, 22, 8, 20, 24, 92, 16, 235, 268),
    250: (395, 350, 22, 12, 20, 26, 100, 16, 292, 320),
    300: (445, 400, 22, 12, 20, 26, 106, 16, 344, 370),
})

# EN 1514-1 flat gaskets for raised faces (IBC), PN16: inner and outer diameter.
GASKET_PN16 = {15: (22, 51), 20: (27, 61), 25: (34, 71), 32: (43, 82), 40: (49, 92),
               50: (61, 107), 65: (77, 127), 80: (89, 142), 100: (115, 162), 125: (141, 192),
               150: (169, 218), 200: (220, 273), 250: (273, 329), 300: (324, 384)}
GASKET_THICKNESS = 2.0
# EN 1514-1 IBC outer diameters for PN6 and PN10 (inner diameters as PN16).
GASKET_OUTER_PN6 = {15: 44, 20: 54, 25: 64, 32: 76, 40: 86, 50: 96, 65: 116, 80: 132, 100: 152,
                    125: 182, 150: 207, 200: 262, 250: 317, 300: 373}
GASKET_OUTER_PN10 = {dn: outer for dn, (inner, outer) in GASKET_PN16.items()}
GASKET_OUTER_PN10.update({250: 328, 300: 378})

# EN 10241 welding nipples, pipe thread EN 10226-1 (R): major diameter of the thread,
# useful thread length, overall length.
NIPPLES = {15: (20.955, 13.2, 60), 20: (26.441, 14.5, 65), 25: (33.249, 16.8, 70),
           32: (41.910, 19.1, 80), 40: (47.803, 19.1, 80), 50: (59.614, 23.4, 90)}
THREAD_NAME = {15: "R 1/2", 20: "R 3/4", 25: "R 1", 32: "R 1 1/4", 40: "R 1 1/2", 50: "R 2"}

BOLT_PITCH = {10: 1.5, 12: 1.75, 16: 2.0, 20: 2.5, 24: 3.0}
BOLT_LENGTHS = [40, 45, 50, 55, 60, 65, 70, 75, 80, 90, 100, 110, 120]

# Stainless corrugated hoses with braid and female threads: outer diameter, wall,
# kg/m, bend radius (repeated bending), least bend radius (static), upper limit.
HOSES = [
    (15, 21.0, 0.2, 0.30, 150, 55, 1000), (20, 27.0, 0.25, 0.42, 165, 70, 1100),
    (25, 34.0, 0.25, 0.58, 195, 85, 1300), (32, 43.0, 0.3, 0.85, 225, 105, 1500),
    (40, 50.0, 0.3, 1.05, 260, 120, 1700), (50, 64.0, 0.3, 1.40, 300, 160, 2000),
]

# EN 1057 copper tubes by DN: outer diameter, wall; press-fitting insertion depth.
COPPER_TUBES = [(12, 15.0, 1.0, 20), (15, 18.0, 1.0, 20), (20, 22.0, 1.0, 21),
                (25, 28.0, 1.0, 23), (32, 35.0, 1.2, 26), (40, 42.0, 1.2, 30), (50, 54.0, 1.5, 35)]
CU = {dn: (d, s, depth) for dn, d, s, depth in COPPER_TUBES}
# Keys named by a tube's outer diameter where that is no DN of its own (18 x 1 is the DN 15 tube,
# 22 x 1 the DN 20 one): wall discs are named so, and a connection of DN 18 or 22 finds its
# tubes, bends and joints under these keys. (key, DN whose tube it is)
COPPER_ALIASES = [(18, 15), (22, 20)]
# Joints of the alias keys: (larger key, smaller key) with the tubes of the DNs they stand for.
COPPER_ALIAS_JOINTS = [(22, 20), (20, 18), (18, 15)]
CU_DNS = [dn for dn, _, _, _ in COPPER_TUBES]
PRESS_WALL = 1.5     # wall of the press socket bead
PRESS_RIM = 5.0      # socket length beyond the insertion depth

# ---------------------------------------------------------------------------------------
# Helpers


def r2(value):
    return round(value + 1e-9, 2)


def r3(value):
    return round(value + 1e-9, 3)


def tube_mass_per_mm(d, s, density=STEEL):
    return math.pi * (d - s) * s * density


def ring_area(outer, inner):
    return math.pi / 4.0 * (outer * outer - inner * inner)


def smaller(dns, dn, steps):
    i = dns.index(dn)
    return dns[i - steps] if i - steps >= 0 else None


def plate(wall):
    for t in (3, 4, 5, 6, 8, 10):
        if t >= wall - 1e-9:
            return t
    return math.ceil(wall)


def bolt_length(thickness, size):
    need = 2 * thickness + GASKET_THICKNESS + 0.8 * size + 2 * BOLT_PITCH[size]
    for length in BOLT_LENGTHS:
        if length >= need:
            return length
    return BOLT_LENGTHS[-1]


# ---------------------------------------------------------------------------------------
# Material database text


class Articles:
    """Articles of one material database, in the order they are first named."""

    def __init__(self, code):
        self.code = code
        self.rows = []
        self.keys = set()

    def key(self, number):
        return "%s\\%s" % (self.code, number)

    def add(self, number, short, long_text, unit):
        key = self.key(number)
        if key in self.keys:
            return key
        self.keys.add(key)
        self.rows.append((key, short, long_text, unit))
        return key


def sql(text):
    return "'" + text.replace("'", "''") + "'"


def sql_number(value):
    return fmt(float(value)) if not isinstance(value, int) else str(value)


def articles_sql(articles, comment):
    lines = ["-- " + l for l in comment.strip().splitlines()]
    lines.append("-- Written by tools/make_sample_installation.py; edit the tool, not this file.")
    lines.append("INSERT INTO article(key, short_text, long_text, unit_text) VALUES")
    body = ["  (%s, %s, %s, %s)" % (sql(k), sql(s), sql(l), sql(u)) for k, s, l, u in articles.rows]
    lines.append(",\n".join(body) + ";")
    return "\n".join(lines) + "\n"


# ---------------------------------------------------------------------------------------
# Steel parts set


def steel_set(arts, sets, accessories):
    code = "RWB"
    root = Node("Stahl EN 10220 PN16")
    root.leaf("ID", "RWB_STAHL_PN16")
    root.leaf("NAME", "Stahl EN 10220 PN16")
    root.leaf("GEWERK", "Piping")
    root.leaf("HERSTELLER", "Rohrwerk Beispielstadt")
    root.leaf("HERSTELLER_KZ", code)
    root.leaf("KDX", code)
    root.leaf("WERKSTOFF", "P235TR1")
    root.leaf("MATERIAL", "Stahl")
    root.leaf("MATERIALFARBE", 194, 140, 140, 150)
    root.leaf("PN_MIN", 1)
    root.leaf("PN_MAX", 40)
    root.leaf("PN_VORSCHLAEGE", 6, 10, 16, 25, 40)
    root.leaf("AUSWAHLTEXT", "Stahl geschweißt\r\nEN 10220, PN 16")

    default = root.child("DEFAULT")
    default.leaf("VERBINDUNG_A", 1)
    default.leaf("VERBINDUNG_E", 1)
    default.leaf("VERBINDUNG_T", 1)
    default.leaf("KTEXT", "<ARTICLE>")
    default.leaf("LTEXT", "<ARTICLE>")
    default.leaf("PLTEXT", "<ARTICLE>")
    default.leaf("DIMTEXT", "DN <DN>")
    default.leaf("STLTEXT", "<MANU> <ARTNR>")
    default.leaf("ANGLE_T", 90)
    # Which connection types meet which: weld to weld, flange face to flange face or gasket,
    # female to male thread, socket to spigot. Keys that are numbers name standard types.
    kinds = root.child("VERBINDUNGSTYPEN")
    kinds.leaf("1", 1)
    kinds.leaf("0", 0, 17)
    kinds.leaf("17", 0)
    kinds.leaf("2", 3)
    kinds.leaf("3", 2)
    kinds.leaf("RWB_MUFFE", "RWB_EINSTECKENDE")
    kinds.leaf("RWB_EINSTECKENDE", "RWB_MUFFE")

    weld = "Schweißende (SE)"
    face = "Flansch PN16 (FL16)"
    thread = "Innengewinde (IG)"

    # Pipes.
    t = table(root, "RWB_ROHR", "Rohre rawData V2", "Rohre", "EN 10220",
              "Stahlrohr EN 10220, geschweißt", "Rohr EN 10220", 1, 40)
    t.leaf("KTEXT", "Rohr <D> x <T> EN 10220")
    t.leaf("LTEXT", "Stahlrohr DN <DN>, <D> x <T> mm, EN 10220, P235TR1")
    steel_pipe_rows(t, STEEL_PIPES, "ST-R", arts, weld)

    # Bends 90 and 45 degrees, type 3D.
    for angle in (90, 45):
        t = table(root, "RWB_BOGEN%d_3D" % angle, "Boegen rawData", "Boegen", "%d° 3D" % angle,
                  "Rohrbogen %d° EN 10253 Bauart 3D" % angle, "Bogen %d° 3D" % angle, 1, 40)
        t.leaf("KTEXT", "Bogen <ANG>° <D> x <T> 3D")
        rows = t.child("DATEN")
        for dn, d, s in STEEL_PIPES:
            radius = BEND_3D[dn]
            number = "ST-B%d-DN%d" % (angle, dn)
            kg = tube_mass_per_mm(d, s) * math.radians(angle) * radius
            arts.add(number, "Bogen %d° 3D DN%d" % (angle, dn),
                     "Rohrbogen %d° EN 10253-1 Bauart 3D, %s x %s mm, R = %s mm" % (angle, fmt(d), fmt(s), fmt(radius)),
                     "St.")
            # The row names its block drawing (partssets/RWB_STAHL_PN16/<article>.dwg, written
            # by examples/sampledata/sample_blockgen from these rows) and still carries diameter
            # and radius itself; the block's connection markers 1 and 2 give the same values.
            rows.leaf("L1", number, number, dn, d, s, r2(kg), angle, angle, angle, radius, 0,
                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, weld, weld)

    # Tees: equal, and reducing by one and two sizes.
    t = table(root, "RWB_TSTUECK", "TStueck rawData V1", "TStuecke", "EN 10253",
              "T-Stück EN 10253, gleich und reduziert", "T-Stück EN 10253", 1, 40)
    t.leaf("KTEXT", "T-Stück <DN>")
    rows = t.child("DATEN")
    for dn, d, s in STEEL_PIPES:
        for steps in (0, 1, 2):
            branch = dn if steps == 0 else smaller(DNS, dn, steps)
            if branch is None:
                continue
            db, sb = PIPE[branch]
            c = TEE_C[dn]
            m = c if steps == 0 else round(c - 0.2 * (d - db))
            kg = 1.15 * (tube_mass_per_mm(d, s) * 2 * c + tube_mass_per_mm(db, sb) * (m - d / 2.0))
            number = "ST-T-DN%d" % dn if steps == 0 else "ST-T-DN%dx%d" % (dn, branch)
            title = "T-Stück DN%d" % dn if steps == 0 else "T-Stück reduziert DN%d x DN%d" % (dn, branch)
            arts.add(number, title, "T-Stück EN 10253-1, %s x %s / %s x %s mm" % (fmt(d), fmt(s), fmt(db), fmt(sb)), "St.")
            rows.leaf("L1", number, "", r2(kg),
                      dn, d, c, s, 0, 0, 0, 0, 0,
                      branch, db, m, sb, 0, 0, 0, 0, 0,
                      dn, d, c, s, 0, 0, 0, 0, 0,
                      0, weld, weld, weld)

    # Reducers, concentric and eccentric, by one and two sizes.
    for kind, tid, title, short, prefix in (
            ("Reduzierung rawData V1", "RWB_RED_KONZ", "konzentrisch", "Reduzierung konzentrisch", "ST-RK"),
            ("ExzReduzierung rawData V1", "RWB_RED_EXZ", "exzentrisch", "Reduzierung exzentrisch", "ST-RE")):
        t = table(root, tid, kind, "Reduzierungen", title, "%s EN 10253" % short, short, 1, 40)
        t.leaf("KTEXT", "Reduzierung <DN>")
        rows = t.child("DATEN")
        for dn, d1, s1 in STEEL_PIPES:
            for steps in (1, 2):
                dn2 = smaller(DNS, dn, steps)
                if dn2 is None:
                    continue
                d2, s2 = PIPE[dn2]
                length = REDUCER_L[dn]
                straight = round(0.1 * length)
                kg = math.pi * ((d1 + d2) / 2.0 - (s1 + s2) / 2.0) * (s1 + s2) / 2.0 * length * STEEL
                a, da, sa, b, db, sb = dn, d1, s1, dn2, d2, s2
                if (dn, dn2) in ENLARGING_ONLY:
                    # Catalogued as an enlargement: the pair exists in this orientation only.
                    a, da, sa, b, db, sb = dn2, d2, s2, dn, d1, s1
                number = "%s-DN%dx%d" % (prefix, a, b)
                arts.add(number, "%s DN%d x DN%d" % (short, a, b),
                         "%s EN 10253-1, %s x %s / %s x %s mm, L = %d mm" % (short, fmt(da), fmt(sa), fmt(db), fmt(sb), length),
                         "St.")
                rows.leaf("L1", number, "", r2(kg), length,
                          a, da, sa, straight, 0, 0, 0,
                          b, db, sb, straight, 0, 0, 0,
                          0, weld, weld)

    # Weld-neck flanges, gaskets and blind flanges PN16; the joint and blind-flange sets.
    fl = table(root, "RWB_FLANSCH_PN16", "Flansch rawData V1", "Flansche", "Typ 11",
               "Vorschweißflansch EN 1092-1 Typ 11 PN16", "Vorschweißflansch PN16", 16, 16)
    fl.leaf("VERBINDUNG_A", 0)
    fl.leaf("VERBINDUNG_E", 1)
    fl.leaf("KTEXT", "Flansch PN16 DN<DN>")
    flange_rows = fl.child("DATEN")
    ga = table(root, "RWB_DICHTUNG_PN16", "Flanschdichtung rawData V1", "Flanschdichtungen", "IBC",
               "Flachdichtung EN 1514-1 Form IBC PN16", "Flachdichtung PN16", 16, 16)
    ga.leaf("VERBINDUNG_A", 0)
    ga.leaf("VERBINDUNG_E", 0)
    gasket_rows = ga.child("DATEN")
    bf = table(root, "RWB_BLINDFLANSCH_PN16", "Blindflansch rawData V1", "Blindflansche", "Typ 05",
               "Blindflansch EN 1092-1 Typ 05 PN16, mit Dichtung und Schrauben", "Blindflansch PN16", 16, 16)
    bf.leaf("VERBINDUNG_A", 0)
    bf.leaf("KTEXT", "Blindflansch-Set PN16 DN<DN>")
    blind_rows = bf.child("DATEN")
    for dn, d, s in STEEL_PIPES:
        D, K, hole, n, size, c2, h2, h3, n1, d1 = FLANGE_PN16[dn]
        disc = c2 - RAISED_FACE
        weld_neck_flange_row(flange_rows, "ST-VF16", 16, dn, d, s, FLANGE_PN16, face, arts, weld)

        inner, outer = GASKET_PN16[dn]
        gasket = "ST-DI16-DN%d" % dn
        arts.add(gasket, "Flachdichtung PN16 DN%d" % dn,
                 "Flachdichtung EN 1514-1 Form IBC PN16, %d x %d x %s mm" % (inner, outer, fmt(GASKET_THICKNESS)), "St.")
        gasket_rows.leaf("L1", gasket, "", dn, inner, outer,
                         r3(ring_area(outer, inner) * GASKET_THICKNESS * GASKET), GASKET_THICKNESS, face, face)

        length = bolt_length(c2, size)
        bolt = arts.add("SR-ISO4014-M%dx%d" % (size, length), "Sechskantschraube M%d x %d" % (size, length),
                        "Sechskantschraube ISO 4014 M%d x %d, 8.8, verzinkt" % (size, length), "St.")
        nut = arts.add("MU-ISO4032-M%d" % size, "Sechskantmutter M%d" % size,
                       "Sechskantmutter ISO 4032 M%d, 8, verzinkt" % size, "St.")
        joint = arts.add("ST-FV16-SET-DN%d" % dn, "Flanschverbindung PN16 DN%d" % dn,
                         "Verbindungssatz PN16 DN%d: 1 Dichtung, %d Schrauben M%d x %d, %d Muttern" % (dn, n, size, length, n),
                         "Satz")
        sets.append(("Flanschverbindungen", joint, [(arts.key(gasket), 1), (bolt, n), (nut, n)]))
        accessories.append(("FL16:DN%04d_FL16:DN%04d" % (dn, dn), joint))

        body = arts.add("ST-BF16-DN%d" % dn, "Blindflansch PN16 DN%d" % dn,
                        "Blindflansch EN 1092-1 Typ 05 B1 PN16, D = %d mm, %d x M%d" % (D, n, size), "St.")
        blind_set = "ST-BF16-SET-DN%d" % dn
        arts.add(blind_set, "Blindflansch-Set PN16 DN%d" % dn,
                 "Blindflansch PN16 DN%d mit Dichtung, Schrauben und Muttern" % dn, "Satz")
        sets.append(("Blindflansch-Sets", arts.key(blind_set), [(body, 1), (joint, 1)]))
        blind_volume = (ring_area(D, 0) - n * ring_area(hole, 0)) * disc + ring_area(d1, 0) * RAISED_FACE
        blind_rows.leaf("L1", blind_set, "", dn, d, s, r2(blind_volume * STEEL), 0, 0,
                        D, disc, d1, RAISED_FACE, n, hole, K, size)

    # Weld-neck flanges and gaskets PN6 and PN10: the flange face depends on the pressure
    # rating, so each rating has its own tables.
    for pn, dims, gasket_outer in ((6, FLANGE_PN6, GASKET_OUTER_PN6), (10, FLANGE_PN10, GASKET_OUTER_PN10)):
        face_pn = "Flansch PN%d (FL%d)" % (pn, pn)
        fl = table(root, "RWB_FLANSCH_PN%d" % pn, "Flansch rawData V1", "Flansche", "Typ 11",
                   "Vorschweißflansch EN 1092-1 Typ 11 PN%d" % pn, "Vorschweißflansch PN%d" % pn, pn, pn)
        fl.leaf("VERBINDUNG_A", 0)
        fl.leaf("VERBINDUNG_E", 1)
        fl.leaf("KTEXT", "Flansch PN%d DN<DN>" % pn)
        rows = fl.child("DATEN")
        ga = table(root, "RWB_DICHTUNG_PN%d" % pn, "Flanschdichtung rawData V1", "Flanschdichtungen", "IBC",
                   "Flachdichtung EN 1514-1 Form IBC PN%d" % pn, "Flachdichtung PN%d" % pn, pn, pn)
        ga.leaf("VERBINDUNG_A", 0)
        ga.leaf("VERBINDUNG_E", 0)
        grows = ga.child("DATEN")
        for dn, d, s in STEEL_PIPES:
            weld_neck_flange_row(rows, "ST-VF%d" % pn, pn, dn, d, s, dims, face_pn, arts, weld)
            inner = GASKET_PN16[dn][0]
            outer = gasket_outer[dn]
            gasket = "ST-DI%d-DN%d" % (pn, dn)
            arts.add(gasket, "Flachdichtung PN%d DN%d" % (pn, dn),
                     "Flachdichtung EN 1514-1 Form IBC PN%d, %d x %d x %s mm" % (pn, inner, outer, fmt(GASKET_THICKNESS)), "St.")
            grows.leaf("L1", gasket, "", dn, inner, outer,
                       r3(ring_area(outer, inner) * GASKET_THICKNESS * GASKET), GASKET_THICKNESS, face_pn, face_pn)

    # Welding nipples: weld end to male pipe thread (EN 10241), DN15 to DN50.
    male = "Außengewinde (AG)"
    t = table(root, "RWB_SCHWEISSNIPPEL", "Schraubuebergang rawData V1", "Schraubuebergaenge", "EN 10241",
              "Schweißnippel EN 10241, Außengewinde EN 10226-1", "Schweißnippel", 1, 16)
    t.leaf("VERBINDUNG_A", 1)
    t.leaf("VERBINDUNG_E", 3)
    t.leaf("KTEXT", "Schweißnippel <DN>")
    rows = t.child("DATEN")
    for dn in sorted(NIPPLES):
        d, s = PIPE[dn]
        thread_d, thread_length, length = NIPPLES[dn]
        number = "ST-SN-DN%d" % dn
        arts.add(number, "Schweißnippel DN%d %s" % (dn, THREAD_NAME[dn]),
                 "Schweißnippel EN 10241, %s x %s mm, Gewinde %s, L = %d mm" % (fmt(d), fmt(s), THREAD_NAME[dn], length),
                 "St.")
        rows.leaf("L1", number, "", r3(tube_mass_per_mm(d, s) * length), length,
                  dn, d, 0, 0, dn, r3(thread_d), 0, 0, weld, male)

    # Dished heads, DIN 28011 (torispherical) and DIN 28013 (semi-ellipsoidal).
    for norm, crown, knuckle, rim, tid, title, small in (
            ("28011", 1.0, 0.1, 3.5, "RWB_BODEN_28011", "Klöpperboden DIN 28011", False),
            ("28013", 0.8, 0.154, 3.0, "RWB_BODEN_28013", "Korbbogenboden DIN 28013", False),
            ("10253", 0.8, 0.154, 3.0, "RWB_KAPPE", "Rohrkappe EN 10253", True)):
        t = table(root, tid, "Boden rawData V1", "Boeden", "DIN %s" % norm if not small else "EN 10253", title, title, 1, 16)
        t.leaf("KTEXT", "%s DN<DN>" % title)
        # Heads from DN65; the small sizes are closed with caps.
        pipes = [p for p in STEEL_PIPES if (p[0] < 65) == small]
        head_rows(t, pipes, norm, crown, knuckle, rim, title, small, arts, weld)

    # Hoses.
    t = table(root, "RWB_SCHLAUCH", "Flexrohre rawData V1", "Rohre", "Wellschlauch",
              "Edelstahl-Wellschlauch mit Geflecht, beidseitig Innengewinde", "Wellschlauch", 1, 16)
    t.leaf("VERBINDUNG_A", 2)
    t.leaf("VERBINDUNG_E", 2)
    t.leaf("KTEXT", "Wellschlauch DN<DN>")
    rows = t.child("DATEN")
    for dn, d, s, kg_m, bend, least, upper in HOSES:
        number = "ST-SL-DN%d" % dn
        arts.add(number, "Wellschlauch DN%d" % dn,
                 "Edelstahl-Wellschlauch 1.4404 mit Geflecht DN%d, Biegeradius %d mm" % (dn, bend), "m")
        rows.leaf("L1", number, dn, d, s, kg_m, bend, least, upper, 0, thread, thread)
    return root


def steel_pipe_rows(t, pipes, prefix, arts, weld):
    rows = t.child("DATEN")
    for dn, d, s in pipes:
        number = "%s-DN%d" % (prefix, dn)
        kg_m = tube_mass_per_mm(d, s) * 1000.0
        bar = 6000 if dn <= 150 else 12000
        arts.add(number, "Stahlrohr DN%d %s x %s" % (dn, fmt(d), fmt(s)),
                 "Stahlrohr EN 10220, P235TR1, %s x %s mm, Stangenlänge %d m" % (fmt(d), fmt(s), bar // 1000), "m")
        rows.leaf("L1", number, dn, d, 0, s, r3(kg_m), 0, bar, 0, 0, 0, 0, 0, 0, 0, 0, weld, weld)


def head_rows(t, pipes, norm, crown, knuckle, rim, title, small, arts, weld, prefix="ST"):
    rows = t.child("DATEN")
    for dn, d, pipe_wall in pipes:
        s = plate(pipe_wall)
        R = r2(crown * d)
        r = r2(knuckle * d)
        inner_radius = d / 2.0 - s
        c = math.sqrt((R - r) ** 2 - (inner_radius - r) ** 2)
        h2 = R - c                  # inner height of the dish
        h1 = math.ceil(rim * s)     # straight rim
        laenge = r2(h1 + h2 + s)
        zylinder = r2(laenge - (R - s - c))
        area = math.pi / 4.0 * d * d * (1.09 if norm == "28011" else 1.16) + math.pi * d * h1
        number = ("%s-KB%s-DN%d" % (prefix, norm[-2:], dn)) if not small else "%s-KA-DN%d" % (prefix, dn)
        arts.add(number, "%s DN%d" % (title, dn),
                 "%s, Da = %s mm, s = %d mm, P265GH" % (title, fmt(d), s), "St.")
        rows.leaf("L1", number, "", dn, d, s, r2(area * s * STEEL), 0, 0, laenge, zylinder, r, R, weld)


def weld_neck_flange_row(rows, prefix, pn, dn, d, s, dims, face, arts, weld):
    D, K, hole, n, size, c2, h2, h3, n1, d1 = dims[dn]
    bore = d - 2 * s
    disc = c2 - RAISED_FACE
    cone = h2 - c2 - h3
    volume = (ring_area(d1, bore) * RAISED_FACE + (ring_area(D, bore) - n * ring_area(hole, 0)) * disc
              + math.pi * cone / 12.0 * (n1 * n1 + n1 * d + d * d) - ring_area(bore, 0) * cone
              + ring_area(d, bore) * h3)
    number = "%s-DN%d" % (prefix, dn)
    arts.add(number, "Vorschweißflansch PN%d DN%d" % (pn, dn),
             "Vorschweißflansch EN 1092-1 Typ 11 B1 PN%d, für Rohr %s x %s mm, %d x M%d" % (pn, fmt(d), fmt(s), n, size),
             "St.")
    rows.leaf("L1", number, "", dn, d, s, r2(volume * STEEL), h2,
              d1, RAISED_FACE, 0, 0, D, disc, n1, cone, h3, 0, 0, n, hole, K, size, face, weld)


def table(root, tid, kind, group, subtype, descr, combo, pn_min, pn_max):
    t = root.child(tid)
    t.leaf("TABELLENART", kind)
    t.leaf("GRUPPE", group)
    t.leaf("UNTERTYP", subtype)
    t.leaf("BESCHREIBUNG", descr)
    t.leaf("AUSWAHLTEXT", combo)
    t.leaf("PN_MIN", pn_min)
    t.leaf("PN_MAX", pn_max)
    return t


# ---------------------------------------------------------------------------------------
# Flexible parts set: a hose maker's set that offers flexible pipes only

# Stainless corrugated hoses with braid by DN: outer diameter, wall, kg/m, bend radius,
# least bend radius, upper bend limit (the third hose value: above 0 marks a flexible table).
FLEX_HOSES = [
    (12, 17.0, 0.2, 0.24, 130, 45, 900), (15, 21.0, 0.2, 0.30, 150, 55, 1000),
    (20, 27.0, 0.25, 0.42, 165, 70, 1100), (25, 34.0, 0.25, 0.58, 195, 85, 1300),
    (32, 43.0, 0.3, 0.85, 225, 105, 1500), (40, 50.0, 0.3, 1.05, 260, 120, 1700),
    (50, 64.0, 0.3, 1.40, 300, 160, 2000), (65, 82.0, 0.35, 2.10, 380, 200, 2400),
    (80, 97.0, 0.4, 2.80, 450, 240, 2800), (100, 122.0, 0.4, 3.60, 560, 300, 3300),
]


def flexible_set(arts):
    code = "FWM"
    root = Node("Edelstahl-Wellschlauch")
    root.leaf("ID", "FWM_WELLSCHLAUCH")
    root.leaf("NAME", "Edelstahl-Wellschlauch")
    root.leaf("GEWERK", "Piping")
    root.leaf("HERSTELLER", "Flexwerk Muster")
    root.leaf("HERSTELLER_KZ", code)
    root.leaf("KDX", code)
    root.leaf("WERKSTOFF", "1.4404")
    root.leaf("MATERIAL", "Edelstahl")
    root.leaf("MATERIALFARBE", 194, 170, 175, 180)
    root.leaf("PN_MIN", 1)
    root.leaf("PN_MAX", 16)
    root.leaf("PN_VORSCHLAEGE", 6, 10, 16)
    root.leaf("AUSWAHLTEXT", "Edelstahl-Wellschlauch\r\nmit Geflecht, PN 16")
    default = root.child("DEFAULT")
    default.leaf("KTEXT", "<ARTICLE>")
    default.leaf("LTEXT", "<ARTICLE>")
    default.leaf("PLTEXT", "<ARTICLE>")
    default.leaf("DIMTEXT", "DN<DN>")
    default.leaf("STLTEXT", "<MANU> <ARTNR>")
    root.child("VERBINDUNGSTYPEN")

    thread = "Innengewinde (IG)"
    flange = "Flansch PN16 (FL16)"
    # Threaded hoses up to DN 50, flanged hoses from DN 25: ends of the same kind at both sides.
    for tid, subtype, descr, combo, ends, text, art, dns in (
            ("FWM_SCHLAUCH_IG", "Wellschlauch IG", "Edelstahl-Wellschlauch mit Geflecht, beidseitig Innengewinde",
             "Wellschlauch\r\nInnengewinde", (2, thread), "Wellschlauch IG DN<DN>", "FW-IG-DN%d",
             [h for h in FLEX_HOSES if h[0] <= 50]),
            ("FWM_SCHLAUCH_FL", "Wellschlauch FL", "Edelstahl-Wellschlauch mit Geflecht, beidseitig Losflansch PN16",
             "Wellschlauch\r\nFlansch PN16", (0, flange), "Wellschlauch FL DN<DN>", "FW-FL-DN%d",
             [h for h in FLEX_HOSES if h[0] >= 25])):
        t = table(root, tid, "Flexrohre rawData V1", "Rohre", subtype, descr, combo, 1, 16)
        t.leaf("VERBINDUNG_A", ends[0])
        t.leaf("VERBINDUNG_E", ends[0])
        t.leaf("KTEXT", text)
        rows = t.child("DATEN")
        for dn, d, s, kg_m, bend, least, upper in dns:
            number = art % dn
            arts.add(number, text.replace("<DN>", str(dn)),
                     "%s DN%d, 1.4404, Biegeradius %d mm (kleinster %d mm)" % (descr, dn, bend, least), "m")
            rows.leaf("L1", number, dn, d, s, kg_m, bend, least, upper, 0, ends[1], ends[1])
    return root


# ---------------------------------------------------------------------------------------
# Copper press parts set


def copper_set(arts):
    code = "KPM"
    root = Node("Kupfer Pressfitting")
    root.leaf("ID", "KPM_KUPFER_PRESS")
    root.leaf("NAME", "Kupfer Pressfitting")
    root.leaf("GEWERK", "Piping")
    root.leaf("HERSTELLER", "Kupferpress Muster")
    root.leaf("HERSTELLER_KZ", code)
    root.leaf("KDX", code)
    root.leaf("WERKSTOFF", "Cu-DHP")
    root.leaf("MATERIAL", "Kupfer")
    root.leaf("MATERIALFARBE", 194, 184, 115, 51)
    root.leaf("PN_MIN", 1)
    root.leaf("PN_MAX", 16)
    root.leaf("PN_VORSCHLAEGE", 6, 10, 16)
    root.leaf("AUSWAHLTEXT", "Kupfer EN 1057\r\nPressfitting")

    default = root.child("DEFAULT")
    default.leaf("VERBINDUNG_A", "CU_PRESS_V")
    default.leaf("VERBINDUNG_E", "CU_PRESS_V")
    default.leaf("VERBINDUNG_T", "CU_PRESS_V")
    default.leaf("KTEXT", "<ARTICLE>")
    default.leaf("LTEXT", "<ARTICLE>")
    default.leaf("PLTEXT", "<ARTICLE>")
    default.leaf("DIMTEXT", "<D>")
    default.leaf("STLTEXT", "<MANU> <ARTNR>")
    kinds = root.child("VERBINDUNGSTYPEN")
    kinds.leaf("CU_PRESS_V", "CU_GLATT")
    kinds.leaf("CU_LOET", "CU_GLATT")
    kinds.leaf("CU_GLATT", "CU_PRESS_V", "CU_LOET")

    press = "Pressmuffe (PR)"
    plain = "Glattes Rohrende (GE)"

    sockets = root.child("KPM_PRESSMUFFEN")
    sockets.leaf("TABELLENART", "Muffentabelle")
    sockets.leaf("BESCHREIBUNG", "Einstecktiefen der Pressmuffen")
    data = sockets.child("DATEN")
    for dn, d, s, depth in COPPER_TUBES:
        data.leaf("L1", dn, depth, d)
    for key, base in COPPER_ALIASES:
        d, s, depth = CU[base]
        data.leaf("L1", key, depth, d)

    # Tubes: socket depths 0, taken from the press sockets by DN.
    t = table(root, "KPM_ROHR", "Rohre rawData V2", "Rohre", "EN 1057",
              "Kupferrohr EN 1057 R290, halbhart", "Kupferrohr", 1, 16)
    t.leaf("VERBINDUNG_A", "CU_GLATT")
    t.leaf("VERBINDUNG_E", "CU_GLATT")
    t.leaf("MuffenA", "KPM_PRESSMUFFEN")
    t.leaf("MuffenE", "KPM_PRESSMUFFEN")
    t.leaf("KTEXT", "Cu-Rohr <D> x <T>")
    rows = t.child("DATEN")
    for dn, d, s, depth in COPPER_TUBES:
        number = "CU-R-%sx%s" % (fmt(d), fmt(s))
        kg_m = tube_mass_per_mm(d, s, COPPER) * 1000.0
        arts.add(number, "Kupferrohr %s x %s" % (fmt(d), fmt(s)),
                 "Kupferrohr EN 1057 R290 halbhart, %s x %s mm, Stange 5 m" % (fmt(d), fmt(s)), "m")
        rows.leaf("L1", number, dn, d, 0, s, r3(kg_m), 0, 5000, 0, 0, 0, 0, 0, 0, 0, 0, plain, plain)
    for key, base in COPPER_ALIASES:
        d, s, depth = CU[base]
        number = "CU-R-%sx%s-DN%d" % (fmt(d), fmt(s), key)
        kg_m = tube_mass_per_mm(d, s, COPPER) * 1000.0
        arts.add(number, "Kupferrohr %s x %s (DN %d)" % (fmt(d), fmt(s), key),
                 "Kupferrohr EN 1057 R290 halbhart, %s x %s mm, Stange 5 m, Anschluss DN %d" % (fmt(d), fmt(s), key),
                 "m")
        rows.leaf("L1", number, key, d, 0, s, r3(kg_m), 0, 5000, 0, 0, 0, 0, 0, 0, 0, 0, plain, plain)

    # Bends of fixed angle, two key levels: DN, then angle.
    t = table(root, "KPM_BOGEN", "feste Boegen", "Boegen", "Pressbogen",
              "Pressbogen 90° und 45° mit zwei Pressmuffen", "Pressbogen", 1, 16)
    t.leaf("KTEXT", "Pressbogen <ANG>° <D>")
    rows = t.child("DATEN")
    bend_keys = [(dn, dn, "") for dn in CU_DNS] + [(key, base, "-DN%d" % key) for key, base in COPPER_ALIASES]
    for dn, base, suffix in bend_keys:
        d, s, depth = CU[base]
        level1 = rows.child("L1")
        level1.leaf("L1", dn, d, s)
        for angle in (90, 45):
            radius = r2(1.2 * d)
            leg = depth + PRESS_RIM
            kg = (tube_mass_per_mm(d, s, COPPER) * (math.radians(angle) * radius)
                  + 2 * tube_mass_per_mm(d + 2 * PRESS_WALL, PRESS_WALL, COPPER) * leg)
            number = "PB%d-%s%s" % (angle, fmt(d), suffix)
            named = " (DN %d)" % dn if suffix else ""
            arts.add(number, "Pressbogen %d° %s%s" % (angle, fmt(d), named),
                     "Pressbogen %d° Kupfer, 2 x Pressmuffe %s mm, V-Kontur%s" % (angle, fmt(d), named), "St.")
            level1.leaf("L2", number, angle, r3(kg), radius, 0, leg, 0, leg, depth, depth, d, d, 0)

    # Tees: equal (one level), reducing (run, branch) and double reducing (inlet, outlet, branch).
    def leg_length(d, depth):
        return round(depth + 0.6 * d + 3)

    def tee_mass(parts):
        return r3(sum(tube_mass_per_mm(d + 2 * PRESS_WALL, PRESS_WALL, COPPER) * length for d, length in parts))

    t = table(root, "KPM_TSTUECK", "einfaches TStueck", "TStuecke", "gleich",
              "Press-T-Stück gleich", "Press-T-Stück", 1, 16)
    rows = t.child("DATEN")
    for dn, d, s, depth in COPPER_TUBES:
        length = leg_length(d, depth)
        number = "PT-%s" % fmt(d)
        arts.add(number, "Press-T-Stück %s" % fmt(d), "Press-T-Stück Kupfer, 3 x Pressmuffe %s mm" % fmt(d), "St.")
        rows.leaf("L1", number, "", dn, d, length, length, length, PRESS_WALL, tee_mass([(d, 3 * length)]),
                  0, 0, 0, 0, 0, 0, 0, 0, 0, depth, depth, depth, d, d, d)

    t = table(root, "KPM_TSTUECK_RED", "reduzierendes TStueck", "TStuecke", "reduziert",
              "Press-T-Stück mit reduziertem Abgang", "Press-T-Stück reduziert", 1, 16)
    rows = t.child("DATEN")
    for dn, d, s, depth in COPPER_TUBES:
        branches = [b for b in (smaller(CU_DNS, dn, 1), smaller(CU_DNS, dn, 2)) if b is not None]
        if not branches:
            continue
        run = leg_length(d, depth)
        level1 = rows.child("L1")
        level1.leaf("L1", dn, d, run, run, PRESS_WALL, 0, 0, 0, 0, 0, 0, depth, depth, d, d)
        for branch in branches:
            db, sb, depth_b = CU[branch]
            length = leg_length(db, depth_b) + round((d - db) / 2.0)
            number = "PT-%sx%s" % (fmt(d), fmt(db))
            arts.add(number, "Press-T-Stück %s x %s" % (fmt(d), fmt(db)),
                     "Press-T-Stück Kupfer reduziert, Durchgang %s mm, Abgang %s mm" % (fmt(d), fmt(db)), "St.")
            level1.leaf("L2", number, "", branch, db, length, PRESS_WALL, tee_mass([(d, 2 * run), (db, length)]),
                        0, 0, 0, depth_b, db)

    t = table(root, "KPM_TSTUECK_DRED", "doppel-reduzierendes TStueck", "TStuecke", "doppelt reduziert",
              "Press-T-Stück mit reduziertem Durchgang und Abgang", "Press-T-Stück doppelt reduziert", 1, 16)
    rows = t.child("DATEN")
    for dn in (25, 32, 40):
        d, s, depth = CU[dn]
        inlet = rows.child("L1")
        length_a = leg_length(d, depth)
        inlet.leaf("L1", dn, d, length_a, PRESS_WALL, 0, 0, 0, depth, d)
        out_dn = smaller(CU_DNS, dn, 1)
        de, se, depth_e = CU[out_dn]
        outlet = inlet.child("L2")
        length_e = leg_length(de, depth_e)
        outlet.leaf("L2", out_dn, de, length_e, PRESS_WALL, 0, 0, 0, depth_e, de)
        for branch in (smaller(CU_DNS, dn, 1), smaller(CU_DNS, dn, 2)):
            db, sb, depth_b = CU[branch]
            length_t = leg_length(db, depth_b) + round((d - db) / 2.0)
            number = "PT-%sx%sx%s" % (fmt(d), fmt(de), fmt(db))
            arts.add(number, "Press-T-Stück %s x %s x %s" % (fmt(d), fmt(de), fmt(db)),
                     "Press-T-Stück Kupfer doppelt reduziert, %s / %s / Abgang %s mm" % (fmt(d), fmt(de), fmt(db)),
                     "St.")
            reduction = round((d - de) / 2.0)
            outlet.leaf("L3", number, "", branch, db, length_t, reduction, PRESS_WALL,
                        tee_mass([(d, length_a), (de, length_e), (db, length_t)]), 0, 0, 0, depth_b, db)

    # Reducers: press socket on both sides; socket depths from the press sockets by DN.
    t = table(root, "KPM_REDUZIERUNG", "Reduzierung rawData V1", "Reduzierungen", "konzentrisch",
              "Press-Reduzierung mit zwei Pressmuffen", "Press-Reduzierung", 1, 16)
    t.leaf("MuffenA", "KPM_PRESSMUFFEN")
    t.leaf("MuffenE", "KPM_PRESSMUFFEN")
    rows = t.child("DATEN")
    for dn, d1, s1, depth1 in COPPER_TUBES:
        dn2 = smaller(CU_DNS, dn, 1)
        if dn2 is None:
            continue
        d2, s2, depth2 = CU[dn2]
        length = depth1 + depth2 + 10
        number = "PR-%sx%s" % (fmt(d1), fmt(d2))
        arts.add(number, "Press-Reduzierung %s x %s" % (fmt(d1), fmt(d2)),
                 "Press-Reduzierung Kupfer, Pressmuffe %s mm auf Pressmuffe %s mm" % (fmt(d1), fmt(d2)), "St.")
        kg = tube_mass_per_mm((d1 + d2) / 2.0 + 2 * PRESS_WALL, PRESS_WALL, COPPER) * length
        rows.leaf("L1", number, "", r3(kg), length, dn, d1, s1, depth1 + 2, 0, 0, 0,
                  dn2, d2, s2, depth2 + 2, 0, 0, 0, 0, press, press)
    # Joints of the alias keys (a press coupling where both tubes are one).
    alias = dict(COPPER_ALIASES)
    for dn, dn2 in COPPER_ALIAS_JOINTS:
        d1, s1, depth1 = CU[alias.get(dn, dn)]
        d2, s2, depth2 = CU[alias.get(dn2, dn2)]
        length = depth1 + depth2 + 10
        number = "PR-%sx%s-DN%dxDN%d" % (fmt(d1), fmt(d2), dn, dn2)
        arts.add(number, "Press-Reduzierung %s x %s (DN %d auf DN %d)" % (fmt(d1), fmt(d2), dn, dn2),
                 "Press-Reduzierung Kupfer, Pressmuffe %s mm auf Pressmuffe %s mm, DN %d auf DN %d"
                 % (fmt(d1), fmt(d2), dn, dn2), "St.")
        kg = tube_mass_per_mm((d1 + d2) / 2.0 + 2 * PRESS_WALL, PRESS_WALL, COPPER) * length
        rows.leaf("L1", number, "", r3(kg), length, dn, d1, s1, depth1 + 2, 0, 0, 0,
                  dn2, d2, s2, depth2 + 2, 0, 0, 0, 0, press, press)

    # End caps.
    t = table(root, "KPM_KAPPE", "Flachboden rawData V1", "Boeden", "Kappe",
              "Press-Kappe mit einer Pressmuffe", "Press-Kappe", 1, 16)
    rows = t.child("DATEN")
    for dn, d, s, depth in COPPER_TUBES:
        number = "PK-%s" % fmt(d)
        length = depth + PRESS_RIM
        arts.add(number, "Press-Kappe %s" % fmt(d), "Press-Kappe Kupfer, Pressmuffe %s mm" % fmt(d), "St.")
        kg = tube_mass_per_mm(d + 2 * PRESS_WALL, PRESS_WALL, COPPER) * length + ring_area(d, 0) * PRESS_WALL * COPPER
        rows.leaf("L1", number, "", dn, d, s, r3(kg), d + 2 * PRESS_WALL, depth, length)
    return root


# ---------------------------------------------------------------------------------------
# Insulation and installation records

INSULATIONS = [
    # name, long text, designation, lambda, kg/m3, output kind, ACI colour, linetype, weight, material, article
    ("MW-Schale", "Mineralwolle-Rohrschale, alukaschiert, WLG 035", "MW-Schale WLG 035",
     0.035, 90, 0, 8, "DASHED", 18, "Mineralwolle", "MW-SCHALE-035"),
    ("PIR-Schale", "PIR-Hartschaum-Rohrschale, alukaschiert, WLG 025", "PIR-Schale WLG 025",
     0.025, 35, 0, 9, "DASHED", 18, "PIR", "PIR-SCHALE-025"),
    ("Elastomer", "Synthesekautschuk-Schlauch, geschlossenzellig, WLG 036", "Elastomerschlauch WLG 036",
     0.036, 60, 0, 250, "HIDDEN", 13, "Elastomer", "EL-SCHLAUCH-036"),
    ("PE-Schlauch", "Polyethylen-Schaumschlauch mit Folie, WLG 040", "PE-Schlauch WLG 040",
     0.040, 30, 0, 253, "HIDDEN", 13, "Polyethylen", "PE-SCHLAUCH-040"),
    ("MW-Matte", "Mineralwolle-Lamellenmatte, alukaschiert, WLG 040", "Lamellenmatte WLG 040",
     0.040, 40, 1, 42, "DASHDOT", 25, "Mineralwolle", "MW-MATTE-040"),
]

# Minimum thickness by DN for lambda 0.035 (building energy law, annex for pipes): up to
# 22 mm inner diameter 20 mm, up to 35 mm 30 mm, up to 100 mm the inner diameter (here
# rounded up to commercial sizes), above 100 mm 100 mm; half of it where half is allowed.
THICKNESS_DNS = [10, 12, 15, 20, 25, 32, 40, 50, 65, 80, 100, 125, 150, 200, 250, 300]
FULL = {10: 20, 12: 20, 15: 20, 20: 30, 25: 30, 32: 40, 40: 50, 50: 60, 65: 80, 80: 90,
        100: 100, 125: 100, 150: 100, 200: 100, 250: 100, 300: 100}
THICKNESS_TYPES = [
    ("GEG100", "Mindestdämmdicke 100 %", lambda dn: FULL[dn]),
    ("GEG50", "Mindestdämmdicke 50 %", lambda dn: 5 * math.ceil(FULL[dn] / 2 / 5)),
    ("KAELTE13", "Kältedämmung 13 mm", lambda dn: 13),
    ("KAELTE19", "Kältedämmung 19 mm", lambda dn: 19),
]

PLAN_TYPES = [  # key, short key, description, ACI colour (256 = by layer, 0 = by block)
    ("01", "HZ", "Heizung", 1), ("02", "TW", "Trinkwasser", 3), ("03", "AW", "Abwasser", 34),
    ("04", "LU", "Lüftung", 5), ("05", "GA", "Gas", 2), ("06", "KA", "Kälte", 4),
    ("07", "SP", "Sprinkler", 10), ("08", "EL", "Elektro", 6), ("09", "SO", "Sonstiges", 256),
]
MEDIA = [  # key, description, ACI colour
    ("$OHNE$", "ohne Medium", 256), ("HVL", "Heizung Vorlauf", 1), ("HRL", "Heizung Rücklauf", 5),
    ("PWC", "Trinkwasser kalt", 3), ("PWH", "Trinkwasser warm", 30), ("PWH-C", "Zirkulation", 6),
    ("SW", "Schmutzwasser", 34), ("RW", "Regenwasser", 150), ("G", "Gas", 2), ("KVL", "Kälte Vorlauf", 4),
    # Media whose codes are the pipe-system keys the connection of fixtures and radiators reads
    # from a pipe's layer.
    ("VL", "Vorlauf", 1), ("RL", "Rücklauf", 5), ("TWK", "Kaltwasser", 3), ("TWW", "Warmwasser", 30),
]
TRADES = [("S", "Haustechnik"), ("A", "Architektur")]
COMPONENTS = [
    ("ROHRE", "Rohrleitungen"), ("SCHRAUB", "Verschraubungen"), ("GERAET", "Geräte"),
    ("GGERAET", "Großgeräte"), ("ARMATUR", "Armaturen"), ("TEXTE", "Texte"), ("BTZUB", "Bauteilzubehör"),
    ("BEFEST", "Befestigungen"), ("VWÄNDE", "Vorwände"), ("WÄNDE", "Wände"), ("LWÄNDE", "Leichtbauwände"),
    ("MASSIV", "Massivbau"), ("FENSTER", "Fenster"), ("TÜREN", "Türen"), ("BEMASSEN", "Bemaßung"),
    ("@FORMAT", "Planrahmen"),
]


def insulation_files(arts):
    materials = Node("Daemmstoffe")
    for name, long_text, designation, lam, density, kind, colour, linetype, weight, material, article in INSULATIONS:
        n = materials.child(name)
        n.leaf("LANGBEZEICHNUNG", long_text)
        n.leaf("BEZEICHNUNG", designation)
        n.leaf("LAMBDA", lam)
        n.leaf("GEWICHT", density)
        n.leaf("AUSGABEART", kind)
        n.leaf("FARBE", colour)
        n.leaf("LINIENTYP", linetype)
        n.leaf("LINIENSTAERKE", weight)
        n.leaf("MATERIAL", material)
        n.leaf("KDX", arts.code)
        n.leaf("ARTIKEL", article)
        arts.add(article, designation, long_text, "m" if kind == 0 else "m²")
    thickness = Node("Daemmdicken")
    for name, descr, rule in THICKNESS_TYPES:
        n = thickness.child(name)
        n.leaf("BESCHREIBUNG", descr)
        for dn in THICKNESS_DNS:
            n.leaf("DN", dn, rule(dn))
    return materials, thickness


def installation_files():
    plans = Node("Planarten")
    for key, short, descr, colour in PLAN_TYPES:
        n = plans.child(key)
        n.leaf("KUERZEL", short)
        n.leaf("BEZEICHNUNG", descr)
        n.leaf("FARBE", colour)
        n.leaf("ZAHL", 50)
        n.leaf("LINIENSTAERKEN", 25, 18, 18)
    media = Node("Medien")
    for key, descr, colour in MEDIA:
        n = media.child(key)
        n.leaf("KUERZEL", key)
        n.leaf("BEZEICHNUNG", descr)
        n.leaf("FARBE", colour)
    trades = Node("Gewerke")
    for key, descr in TRADES:
        trade = trades.child(key)
        trade.leaf("BEZEICHNUNG", descr)
        # The media drawn in the trade: every medium for building services, none otherwise.
        trade.leaf("MEDIEN", *([m for m, _, _ in MEDIA] if key == "S" else ["$OHNE$"]))
    components = Node("Komponenten")
    for key, descr in COMPONENTS:
        components.child(key).leaf("BEZEICHNUNG", descr)
    return plans, media, trades, components


# ---------------------------------------------------------------------------------------
# Material database SQL beyond the articles


def steel_tables_sql(arts, sets, accessories):
    lines = ["-- Article sets and connection accessories of the steel parts set.",
             "-- Written by tools/make_sample_installation.py; edit the tool, not this file.",
             "INSERT INTO mat_table(id, parent, name, manufacturer) VALUES",
             "  (1, NULL, %s, 'Rohrwerk Beispielstadt')," % sql(arts.key("ArtikelSetGruppen")),
             "  (2, 1, 'Flanschverbindungen', NULL),",
             "  (3, 1, 'Blindflansch-Sets', NULL),",
             "  (4, NULL, %s, 'Rohrwerk Beispielstadt');" % sql(arts.key("3D-Rohrkonstruktion.Verbindungszubehoer"))]
    group_ids = {"Flanschverbindungen": 2, "Blindflansch-Sets": 3}
    refs, values = [], []
    for group, set_key, members in sets:
        tbl = group_ids[group]
        for index, (member, quantity) in enumerate(members):
            refs.append("  (%d, %s, %s)" % (tbl, sql(set_key), sql(member)))
            values.append("  (%d, %s, %d, %s)" % (tbl, sql(set_key), index, sql_number(quantity)))
    for row_key, joint in accessories:
        refs.append("  (4, %s, %s)" % (sql(row_key), sql(joint)))
    lines.append("INSERT INTO row_refs(tbl, key, ref) VALUES")
    lines.append(",\n".join(refs) + ";")
    lines.append("INSERT INTO row_values(tbl, key, sub, c0) VALUES")
    lines.append(",\n".join(values) + ";")
    return "\n".join(lines) + "\n"


# ---------------------------------------------------------------------------------------
# Cable-tray parts set: trays, ladders and ducts in the width and height steps of cable-tray
# system catalogues (IEC 61537 classes), 3 m sections, fittings with fixed sizes. The weight of
# a part is its sheet area (m²) x the sheet thickness (gewichtBasis, mm) x 7.85 kg/m² per mm
# (the tables' "Gewicht").

TRAY_HEIGHTS = [(35, 0.75), (60, 1.0), (85, 1.25), (110, 1.5)]  # height, sheet thickness
TRAY_FITTING_WIDTHS = [100, 150, 200, 300, 400, 500, 600]


def cable_tray_set():
    root = Node("Kabeltrassen Stahl sendzimirverzinkt")
    root.leaf("ID", "NTK_KABELTRASSEN")
    root.leaf("NAME", "Kabeltrassen Stahl sendzimirverzinkt")
    root.leaf("GEWERK", "ELEKTROKANAL")
    root.leaf("HERSTELLER", "Nordtrassen Kabelsysteme")
    root.leaf("HERSTELLER_KZ", "NTK")
    root.leaf("WERKSTOFF", "DX51D+Z275")
    root.leaf("MATERIAL", "Stahl verzinkt")
    root.leaf("MATERIALFARBE", 194, 190, 195, 200)
    root.leaf("AUSWAHLTEXT", "Kabeltrassen Stahl\r\nsendzimirverzinkt")
    default = root.child("DEFAULT")
    default.leaf("Gewicht", 7.85)
    root.child("VERBINDUNGSTYPEN")

    def variable(tid, subtype, descr, rows):
        t = table(root, tid, "KabelKanalVariabel", "Kabeltrassen", subtype, descr, descr, 0, 0)
        t.leaf("Gewicht", 7.85)
        t.leaf("STLTEXT", "<ArtNr> <b>x<a>")
        daten = t.child("DATEN")
        for row in rows:
            daten.leaf("L1", *row)

    # art, gewichtBasis, section length, width min, height, width max, -, width step, -,
    # separator, style, rung spacing, rung width
    variable("NTK_RINNE", "Kabelrinne", "Kabelrinne gelocht",
             [("KR%d" % h, t, 3000, 50, h, 600, 0, 50, 0, 0, 0, 0, 0) for h, t in TRAY_HEIGHTS])
    variable("NTK_RINNE_TS", "Kabelrinne Trennsteg", "Kabelrinne mit Trennsteg",
             [("KRT%d" % h, t, 3000, 100, h, 600, 0, 50, 0, 1, 0, 0, 0) for h, t in TRAY_HEIGHTS if h >= 60])
    variable("NTK_LEITER", "Kabelleiter", "Kabelleiter",
             [("KL%d" % h, 1.5, 3000, 200, h, 600, 0, 100, 0, 0, 1, 300, 30) for h in (60, 110)])
    variable("NTK_WANDKANAL", "Wandkanal", "Wandkanal",
             [("WK%d" % h, 1.0, 2000, 90, h, 210, 0, 30, 0, 0, 2, 0, 0) for h in (60, 90)])
    variable("NTK_BODENKANAL", "Bodenkanal", "Bodenkanal",
             [("BK%d" % h, 2.0, 2500, 150, h, 600, 0, 75, 0, 0, 3, 0, 0) for h in (35, 60)])
    variable("NTK_DECKEL", "Deckel", "Deckel",
             [("KRD", 0.75, 3000, 50, 10, 600, 0, 50, 0, 0, 0, 0, 0)])

    def fixed(tid, subtype, descr, code, widths=TRAY_FITTING_WIDTHS, heights=TRAY_HEIGHTS[1:]):
        t = table(root, tid, "KabelKanalFix", "Kabeltrassen", subtype, descr, descr, 0, 0)
        t.leaf("Gewicht", 7.85)
        daten = t.child("DATEN")
        for h, thickness in heights:
            level = daten.child("L1")
            # height, gewichtBasis, -, section length, separator, style, rung spacing, rung width
            level.leaf("L1", h, thickness, 0, 0, 0, 0, 0, 0)
            for w in widths:
                level.leaf("L2", "%s%d-%d" % (code, h, w), w, "")

    fixed("NTK_BOGEN90", "Bogen 90", "Bogen 90°", "KRB90-")
    fixed("NTK_BOGEN45", "Bogen 45", "Bogen 45°", "KRB45-")
    fixed("NTK_WINKEL90", "Winkel 90", "Winkel 90°", "KRW90-")
    fixed("NTK_TSTUECK", "T-Stueck", "T-Stück", "KRT-")
    fixed("NTK_KREUZUNG", "Kreuzung", "Kreuzung", "KRK-")
    fixed("NTK_REDUZIERUNG", "Reduzierung", "Reduzierstück", "KRR-")
    fixed("NTK_ETAGE", "Etage", "Etagenstück", "KRE-")
    fixed("NTK_STUTZEN", "Stutzen", "Kanalstutzen", "KRS-", widths=[50, 100, 150, 200])
    return root

# ---------------------------------------------------------------------------------------


# ---------------------------------------------------------------------------------------
# Vessel parts sets: the vessel builder's body pipes and heads, and its nozzle pipes and flanges

# EN 10220 large outer diameters with the walls of welded vessel shells, DN150 to DN1000.
VESSEL_SHELLS = [(150, 168.3, 4.5), (200, 219.1, 6.3), (250, 273.0, 6.3), (300, 323.9, 7.1),
                 (350, 355.6, 8.0), (400, 406.4, 8.8), (450, 457.0, 10.0), (500, 508.0, 10.0),
                 (600, 610.0, 10.0), (700, 711.0, 10.0), (800, 813.0, 10.0), (900, 914.0, 10.0),
                 (1000, 1016.0, 10.0)]


def vessel_root(name, set_id, code):
    root = Node(name)
    root.leaf("ID", set_id)
    root.leaf("NAME", name)
    root.leaf("GEWERK", "Piping")
    root.leaf("HERSTELLER", "Behälterbau Muster")
    root.leaf("HERSTELLER_KZ", code)
    root.leaf("KDX", code)
    root.leaf("WERKSTOFF", "P265GH")
    root.leaf("MATERIAL", "Stahl")
    root.leaf("MATERIALFARBE", 194, 120, 130, 150)
    root.leaf("PN_MIN", 1)
    root.leaf("PN_MAX", 40)
    root.leaf("PN_VORSCHLAEGE", 6, 10, 16)
    default = root.child("DEFAULT")
    default.leaf("VERBINDUNG_A", 1)
    default.leaf("VERBINDUNG_E", 1)
    default.leaf("KTEXT", "<ARTICLE>")
    default.leaf("LTEXT", "<ARTICLE>")
    default.leaf("PLTEXT", "<ARTICLE>")
    default.leaf("DIMTEXT", "DN <DN>")
    default.leaf("STLTEXT", "<MANU> <ARTNR>")
    return root


def vessel_set(arts):
    """Body pipes "BEH" and heads: "KL" after DIN 28011 (to PN10) and "KB" after DIN 28013."""
    weld = "Schweißende (SE)"
    root = vessel_root("Piping_SLDB_BEH_SET", "NVK_BEHAELTER", "BBM")
    t = table(root, "BEH", "Rohre rawData V2", "Rohre", "EN 10220",
              "Behältermantel EN 10220, geschweißt", "Behältermantel EN 10220", 1, 16)
    t.leaf("KTEXT", "Mantel <D> x <T>")
    steel_pipe_rows(t, VESSEL_SHELLS, "BB-M", arts, weld)
    for norm, crown, knuckle, rim, tid, title, pn_max in (
            ("28011", 1.0, 0.1, 3.5, "KL", "Klöpperboden DIN 28011", 10),
            ("28013", 0.8, 0.154, 3.0, "KB", "Korbbogenboden DIN 28013", 16)):
        t = table(root, tid, "Boden rawData V1", "Boeden", "DIN %s" % norm, title, title, 1, pn_max)
        t.leaf("KTEXT", "%s DN<DN>" % title)
        head_rows(t, VESSEL_SHELLS, norm, crown, knuckle, rim, title, False, arts, weld, prefix="BB")
    return root


def vessel_nozzle_set(arts, name="Piping_SLDB_BEH_STUTZEN_SET", set_id="NVK_BEHAELTER_STUTZEN",
                      pipe_text=("Stutzenrohr EN 10220, nahtlos", "Stutzenrohr EN 10220", "Stutzen <D> x <T>")):
    """Pipes "STD" and EN 1092-1 weld-neck flanges PN6, PN10 and PN16: the vessel builder's nozzles,
    and the steel heating set the fitting generator and the plate heat exchanger take their
    connections from."""
    weld = "Schweißende (SE)"
    root = vessel_root(name, set_id, "BBM")
    t = table(root, "STD", "Rohre rawData V2", "Rohre", "EN 10220", pipe_text[0], pipe_text[1], 1, 40)
    t.leaf("KTEXT", pipe_text[2])
    steel_pipe_rows(t, STEEL_PIPES, "BB-S", arts, weld)
    for pn, dims in ((6, FLANGE_PN6), (10, FLANGE_PN10), (16, FLANGE_PN16)):
        face = "Flansch PN%d (FL%d)" % (pn, pn)
        fl = table(root, "FL%d" % pn, "Flansch rawData V1", "Flansche", "Typ 11",
                   "Vorschweißflansch EN 1092-1 Typ 11 PN%d" % pn, "Vorschweißflansch PN%d" % pn, pn, pn)
        fl.leaf("VERBINDUNG_A", 0)
        fl.leaf("VERBINDUNG_E", 1)
        fl.leaf("KTEXT", "Flansch PN%d DN<DN>" % pn)
        fl.leaf("DIMTEXT", "PN%d DN<DN>" % pn)
        rows = fl.child("DATEN")
        for dn, d, s in STEEL_PIPES:
            weld_neck_flange_row(rows, "BB-VF%d" % pn, pn, dn, d, s, dims, face, arts, weld)
    return root


def outputs():
    files = {}
    steel_arts = Articles("RWB")
    sets, accessories = [], []
    steel = steel_set(steel_arts, sets, accessories)
    copper_arts = Articles("KPM")
    copper = copper_set(copper_arts)
    flexible_arts = Articles("FWM")
    flexible = flexible_set(flexible_arts)
    iso_arts = Articles("NVKISO")
    materials, thickness = insulation_files(iso_arts)
    plans, media, trades, components = installation_files()

    generated = "Written by tools/make_sample_installation.py; edit the tool, not this file.\nLayout: data/README.md."
    files["data/partssets/RWB_STAHL_PN16.prd"] = prd_text(steel, "Parts set: welded steel piping PN16.\n" + generated)
    files["data/partssets/KPM_KUPFER_PRESS.prd"] = prd_text(copper, "Parts set: copper tubes with press fittings.\n" + generated)
    files["data/partssets/FWM_WELLSCHLAUCH.prd"] = prd_text(
        flexible, "Parts set: stainless corrugated hoses (flexible pipes only).\n" + generated)
    vessel_arts = Articles("BBM")
    files["data/partssets/NVK_BEHAELTER.prd"] = prd_text(
        vessel_set(vessel_arts), "Parts set: vessel shells and dished heads of the vessel builder.\n" + generated)
    files["data/partssets/NVK_BEHAELTER_STUTZEN.prd"] = prd_text(
        vessel_nozzle_set(vessel_arts), "Parts set: nozzle pipes and flanges of the vessel builder.\n" + generated)
    files["data/partssets/NVK_STAHL_HEIZUNG.prd"] = prd_text(
        vessel_nozzle_set(Articles("BBM"), "Piping_STEEL_HEATING", "NVK_STAHL_HEIZUNG",
                          ("Stahlrohr EN 10220, nahtlos", "Stahlrohr EN 10220", "Rohr <D> x <T>")),
        "Parts set: steel heating pipes and flanges of the fitting generator and the plate heat exchanger.\n" + generated)
    files["data/partssets/NTK_KABELTRASSEN.prd"] = prd_text(
        cable_tray_set(), "Parts set: cable trays, ladders and ducts with their fittings.\n" + generated)
    files["data/catabase/rwb_steel/10_articles.sql"] = articles_sql(
        steel_arts, "Articles of the steel parts set (maker code RWB): pipes, fittings, flanges, bolts, sets.")
    files["data/catabase/rwb_steel/20_sets.sql"] = steel_tables_sql(steel_arts, sets, accessories)
    files["data/catabase/kpm_copper/10_articles.sql"] = articles_sql(
        copper_arts, "Articles of the copper press parts set (maker code KPM).")
    files["data/catabase/fwm_flex/10_articles.sql"] = articles_sql(
        flexible_arts, "Articles of the flexible parts set (maker code FWM): corrugated hoses.")
    files["data/catabase/nvkiso_insulation/10_articles.sql"] = articles_sql(
        iso_arts, "Insulation articles (catalogue code NVKISO), one per insulation material.")
    files["data/insulation/Daemmstoffe.tabelle"] = prd_text(materials, "Insulation materials.\n" + generated)
    files["data/insulation/Daemmdicken.tabelle"] = prd_text(thickness, "Insulation thickness by type and DN.\n" + generated)
    files["data/installation/Planarten.prd"] = prd_text(plans, "Installation types (plan types).\n" + generated)
    files["data/installation/Medien.prd"] = prd_text(media, "Media.\n" + generated)
    files["data/installation/Gewerke.prd"] = prd_text(trades, "Trades.\n" + generated)
    files["data/installation/Komponenten.prd"] = prd_text(components, "Layer components.\n" + generated)
    files.update(fitting_catalogue_files(Node, prd_text, generated))
    files.update(manifold_files(Node, prd_text, generated))
    return files


def main(argv):
    check = "--check" in arguments(argv, __doc__)
    stale = []
    for rel, text in sorted(outputs().items()):
        path = os.path.join(ROOT, rel)
        data = text if isinstance(text, bytes) else text.encode("utf-8")
        try:
            with open(path, "rb") as f:
                same = f.read() == data
        except OSError:
            same = False
        if same:
            continue
        if check:
            stale.append(rel)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path + ".tmp", "wb") as f:
            f.write(data)
        os.replace(path + ".tmp", path)
        print("wrote", rel)
    if stale:
        print("out of date (run tools/make_sample_installation.py):", ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
