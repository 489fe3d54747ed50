"""Fitting catalogues of the sample installation: two piping catalogues of valves and devices
with their fitting index files, and the installation's catalogue list (with the floor-heating
catalogue the heating loops read their makers from).

Called from make_sample_installation.py (outputs); written apart from it so that the parts
sets and the catalogues can change independently.

  data/catalogues/Kataloge.prd                 catalogue list (id, name, module, groups, folder)
  data/catalogues/ARM_NORD/ARM_NORD.prd        products of "Armaturenwerk Nord"
  data/catalogues/PUMPEN_SUED/PUMPEN_SUED.prd  products of "Pumpen Süd"

  data/catalogues/ARM_NORD/ARM_NORD.aif        fitting index of "Armaturenwerk Nord"
  data/catalogues/PUMPEN_SUED/PUMPEN_SUED.aif  fitting index of "Pumpen Süd"

The shipped fitting index files hold, one leaf "<catalogue>_<product>" per product (also those
without a drawing, which the fitting selection offers), the eight values the fitting selection
and the PCF export read (type : catalogue : catalogue name : product : text : minimum PN : PN :
DN) and, for every product with a drawing, the seven values Tubeplan's command "caif" measures
from it, standing on its first connection as on a manifold nozzle: installation length
(between the connections), the overhangs along the axis below connection 1 and above
connection 2 (the connection markers reach 5 beyond the body), the width across the axis (the
reach below and above it while the part lies), the depth, the two connection kinds. They follow the drawings' own measures (product_measures, the same
formulas as smallcommands_samplegen's ProductDrawings.cpp), so the manifold editor stacks
valves, pumps and heat meters by their real lengths without running "caif" first.

The list also names the sample equipment-insulation catalogue (group "EQUINSU"), whose files
tools/make_sample_equinsu.py writes under data/equinsu, and the sample screw catalogue (group
"3DSCREWS"), whose content tools/make_sample_screws.py writes.

The floor-heating catalogue names the folder of its material database (DATENBANK), from which
the heating loops take their makers.

A product file leaf is one product: type : catalogue : maker (the catalogue's display name) :
product : product text : minimum PN : PN : DN, and for the fittings with device data ten more:
product class : class id : installation position : possible positions : the technical
insertion names for heating, drinking water, waste water, gas and air : add-on parts (article
numbers separated by ","). The add-on parts are the leaves of the file's child node
"Anbauteile": article : text : maker : drawing : connection on the part it sits on : its own
connection (both empty: drawn in that part's coordinates) : its own add-on parts : the five
insertion names. Their drawings are written with the products' (smallcommands_samplegen).
"""

import math

from sample_manifolds import manifold_catalogue_entry

DNS = [15, 20, 25, 32, 40, 50, 65, 80, 100]

# Pipe outer diameter (EN 10220), PN16 flange diameter (EN 1092-1), globe valve face-to-face
# length (EN 558 series 1): the sizes the product drawings are made of.
SIZES = {15: (21.3, 95, 130), 20: (26.9, 105, 150), 25: (33.7, 115, 160), 32: (42.4, 140, 180),
         40: (48.3, 150, 200), 50: (60.3, 165, 230), 65: (76.1, 185, 290), 80: (88.9, 200, 310),
         100: (114.3, 220, 350)}
MARKER = 5.0  # how far a connection marker reaches beyond its point along the axis


def product_measures(kind, dn):
    """The seven measured values of a product drawing, or None without a drawing. The body's
    reach below and above the axis, its width along the axis and its depth are those of the
    drawing lying along +x."""
    if dn not in SIZES:
        return None
    pipe, D, globe = SIZES[dn]
    r, d = D / 2.0, pipe / 2.0
    connection = 0  # flange
    if kind == "Absperrklappe":
        length = 33.0 if dn <= 40 else 0.5 * dn + 18.0
        below, above, depth = 0.8 * r, 0.8 * r + 0.9 * D + 12, 0.6 * D + max(0.8 * r, 0.1 * D)
        width = length + 2 * MARKER
    elif kind == "Absperrventil F1":
        length = globe
        below, above, depth = r, 0.6 * r + 1.1 * D + 14, 2 * max(r, 0.45 * D)
        width = length + 2 * MARKER
    elif kind == "Schmutzfänger":
        length = globe
        leg = 0.3 * r + 4
        # The sieve leg's end circle, square to its slanted axis (0.5 D along, 0.9 D down).
        across = 0.5 / math.hypot(0.5, 0.9)
        below, above, depth = 0.9 * D + leg * across, r, 2 * max(r, leg)
        width = length + 2 * MARKER
    elif kind == "Absperrkugelhahn":
        length = 2.2 * pipe + 40.0
        connection = 2  # female thread
        below, above, depth = 0.75 * pipe, 1.1 * pipe + 8, 1.5 * pipe
        width = length / 2 + 3.5 * pipe + MARKER
    elif kind in ("Pumpe", "Doppelpumpe"):
        length = 2.0 * D + 60.0
        below, above = 0.5 * D, 1.5 * D
        depth = D if kind == "Pumpe" else 2.1 * D
        width = length + 2 * MARKER
    elif kind == "Wärmezähler":
        length = 1.5 * D + 120.0
        below, above, depth = r, max(r, d + 4 + 56), 2 * max(r, 40)
        width = length + 2 * MARKER
    else:
        length = globe
        below, above, depth = r, r, D
        width = length + 2 * MARKER
    # "caif" measures the part standing on connection 1, as on a manifold nozzle: the overhangs
    # along the axis beyond the two connections (the markers at least), the width across the
    # axis (the reach below and above it while the part lies) and the depth.
    before, beyond = MARKER, width - MARKER - length
    return [round(v, 4) for v in (length, before, beyond, below + above, depth)] + [str(connection), str(connection)]


def _fittings_nord():
    rows = []
    for dn in DNS:
        rows.append(("Absperrklappe", "AK-PN16-DN%d" % dn, "Absperrklappe PN16 DN %d" % dn, 6, 16, dn))
        rows.append(("Absperrventil F1", "AV-F1-PN16-DN%d" % dn, "Absperrventil Form 1 PN16 DN %d" % dn, 6, 16, dn))
        rows.append(("Schmutzfänger", "SF-PN16-DN%d" % dn, "Schmutzfänger PN16 DN %d" % dn, 6, 16, dn))
        if dn <= 50:
            rows.append(("Absperrkugelhahn", "KH-PN40-DN%d" % dn, "Kugelhahn PN40 DN %d" % dn, 16, 40, dn))
    for dn in DNS[4:]:
        rows.append(("Absperrklappe", "AK-PN40-DN%d" % dn, "Absperrklappe PN40 DN %d" % dn, 25, 40, dn))
    rows.append(("Rohrleitungselement", "ENTLUEFTER", "Schnellentlüfter", 0, 0, 0))
    rows.append(("Rohrleitungselement", "ENTLEERUNG", "Entleerungshahn", 0, 0, 0))
    return rows


# Device data of the fittings, by type: product class, class id, installation position,
# possible positions and the technical insertion names (heating, drinking water, waste water,
# gas, air). Every valve, pump and heat meter with a drawing is a fitting ("ARMATUR"): "caif"
# measures only those, so a product without it would drop out of the rebuilt fitting index.
# The products without a drawing (vent, drain cock, the check valve for every size) carry
# none: "caif" could not measure them.
DEVICE_DATA = {
    "Absperrklappe": ("ARMATUR", 2020, 1, 3, ("ABSPERRKLAPPE", "ABSPERRKLAPPE", "", "", "")),
    "Absperrventil F1": ("ARMATUR", 2010, 1, 3, ("ABSPERRVENTIL", "ABSPERRVENTIL", "", "", "")),
    "Schmutzfänger": ("ARMATUR", 2030, 1, 1, ("SCHMUTZFAENGER", "SCHMUTZFAENGER", "", "GASFILTER", "")),
    "Absperrkugelhahn": ("ARMATUR", 2040, 1, 3, ("KUGELHAHN", "KUGELHAHN", "", "KUGELHAHN", "")),
    "Pumpe": ("ARMATUR", 3010, 1, 1, ("PUMPE", "PUMPE", "", "", "")),
    "Doppelpumpe": ("ARMATUR", 3020, 1, 1, ("DOPPELPUMPE", "DOPPELPUMPE", "", "", "")),
    "Wärmezähler": ("ARMATUR", 4010, 1, 3, ("WAERMEZAEHLER", "", "", "", "")),
}

# Add-on parts of some valves of "Armaturenwerk Nord": butterfly valves with an electric
# actuator (which carries a limit switch box) and strainers with a drain cock.
ADDON_DNS = [50, 65, 80, 100]
ACTUATOR_NAMES = ("STELLANTRIEB", "STELLANTRIEB", "", "", "STELLANTRIEB")


def _devices(rows, addons=None):
    """Device data (class, class id, position, positions, names, add-on parts) per product."""
    devices = {}
    for kind, product, _text, _pn_min, _pn, dn in rows:
        if kind in DEVICE_DATA and product_measures(kind, dn):
            klass, klass_id, position, positions, names = DEVICE_DATA[kind]
            devices[product] = (klass, klass_id, position, positions, names, (addons or {}).get(product, []))
    return devices


def _addon_parts_nord():
    parts = {}
    for dn in ADDON_DNS:
        parts["AK-PN16-DN%d" % dn] = ["EA-AK-DN%d" % dn]
        parts["SF-PN16-DN%d" % dn] = ["EH-SF-DN%d" % dn]
    return parts


def _addons_nord(maker):
    rows = []
    for dn in ADDON_DNS:
        rows.append(("EA-AK-DN%d" % dn, "Elektrischer Stellantrieb DN %d" % dn, maker, "EA-AK-DN%d.dwg" % dn,
                     "", "", ["ES-AK-DN%d" % dn], ACTUATOR_NAMES))
        rows.append(("ES-AK-DN%d" % dn, "Endschalterbox DN %d" % dn, maker, "ES-AK-DN%d.dwg" % dn,
                     "", "", [], ("", "", "", "", "")))
        rows.append(("EH-SF-DN%d" % dn, "Entleerungshahn DN 15", maker, "EH-SF-DN%d.dwg" % dn,
                     "", "", [], ("ENTLEERUNG", "ENTLEERUNG", "", "", "")))
    return rows


def _fittings_sued():
    rows = []
    for dn in [25, 32, 40, 50, 65, 80]:
        rows.append(("Pumpe", "UP-DN%d" % dn, "Umwälzpumpe DN %d" % dn, 6, 10, dn))
        rows.append(("Doppelpumpe", "DP-DN%d" % dn, "Doppelpumpe DN %d" % dn, 6, 10, dn))
        rows.append(("Wärmezähler", "WZ-DN%d" % dn, "Wärmezähler DN %d" % dn, 6, 16, dn))
    rows.append(("Rückschlagventil", "RV-UNIVERSAL", "Rückschlagventil für alle Nennweiten", 0, 16, 0))
    rows.append(("", "SONDER-1", "Sonderbauteil", 6, 16, 50))
    return rows


def fitting_catalogue_files(Node, prd_text, generated):
    files = {}
    catalogues = [
        ("ARM_NORD", "Armaturenwerk Nord", _fittings_nord(), _devices(_fittings_nord(), _addon_parts_nord()),
         _addons_nord("Armaturenwerk Nord")),
        ("PUMPEN_SUED", "Pumpen Süd", _fittings_sued(), _devices(_fittings_sued()), []),
    ]
    listing = Node("Kataloge")
    for cid, name, rows, devices, addons in catalogues:
        entry = listing.child(cid)
        entry.leaf("NAME", name)
        entry.leaf("MODUL", "3D_PIPING")
        entry.leaf("GRUPPEN", "PRD_3D", "SCAN")
        entry.leaf("ORDNER", cid)
        entry.leaf("AIF", cid + "/" + cid + ".aif")
        entry.leaf("PRD", cid + "/" + cid + ".prd")
        # Their valves and devices go into the parts list as devices (part group type 3).
        entry.leaf("BGT", "3")
        index = Node("Produkte")
        fitting_index = Node("1")
        for kind, product, text, pn_min, pn, dn in rows:
            values = [kind, cid, name, product, text, pn_min, pn, dn]
            if product in devices:
                klass, klass_id, position, positions, names, parts = devices[product]
                values += [klass, klass_id, position, positions] + list(names) + [",".join(parts)]
            # "caif" measures products of a type only.
            measures = product_measures(kind, dn) if kind else None
            fitting_index.leaf(cid + "_" + product, *(values[:8] + (measures or [])))
            index.leaf("A", *values)
        if addons:
            parts_node = index.child("Anbauteile")
            for article, text, maker, drawing, on_part, own, parts, names in addons:
                parts_node.leaf("Z", article, text, maker, drawing, on_part, own, ",".join(parts), *names)
        files["data/catalogues/%s/%s.aif" % (cid, cid)] = prd_text(
            fitting_index, "Fitting index of the catalogue %s.\n%s" % (name, generated))
        files["data/catalogues/%s/%s.prd" % (cid, cid)] = prd_text(
            index, "Products of the catalogue %s.\n%s" % (name, generated))
    flh = listing.child("FLH")
    flh.leaf("NAME", "Norvak Flächenheizung (Beispiel)")
    flh.leaf("MODUL", "FLH")
    flh.leaf("GRUPPEN", "FLH")
    flh.leaf("ORDNER", "FLH")
    flh.leaf("KDX", "NVKFH")
    flh.leaf("DATENBANK", "../catabase/flh_sample")
    # The equipment-insulation catalogue lives with its generator's other output under
    # data/equinsu (tools/make_sample_equinsu.py); the list only names it.
    equinsu = listing.child("DMX_EQUINSU")
    equinsu.leaf("NAME", "Dämmwerk Muster")
    equinsu.leaf("MODUL", "3D_PIPING")
    equinsu.leaf("GRUPPEN", "EQUINSU")
    equinsu.leaf("ORDNER", "../equinsu/DMX_EQUINSU")
    equinsu.leaf("KDX", "DMXEQ")
    # The screw catalogue of the flange bolting; tools/make_sample_screws.py writes its content.
    screws = listing.child("SCHRAUBEN_MUSTER")
    screws.leaf("NAME", "Schraubenhandel Muster")
    screws.leaf("MODUL", "3D_PIPING")
    screws.leaf("GRUPPEN", "3DSCREWS")
    screws.leaf("ORDNER", "SCHRAUBEN_MUSTER")
    # The catalogue of the generated pumps and valves. Its folder holds nothing in the sample:
    # the generator writes below "KDX\" of it, so sessions that generate name a list of their
    # own that puts the folder into their output.
    generated_parts = listing.child("PIPE_EZBT")
    generated_parts.leaf("NAME", "Erzeugte Bauteile")
    generated_parts.leaf("MODUL", "3D_PIPING")
    generated_parts.leaf("GRUPPEN", "ARMATURBAU")
    generated_parts.leaf("ORDNER", "PIPE_EZBT")
    # The manifold types (tools/sample_manifolds.py writes the catalogue's content).
    manifold_catalogue_entry(listing)
    files["data/catalogues/Kataloge.prd"] = prd_text(listing, "Catalogues of the installation.\n" + generated)
    return files
