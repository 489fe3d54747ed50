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

The shipped fitting index files hold the eight values the fitting selection and the PCF export
read (type : catalogue : catalogue name : product : text : minimum PN : PN : DN), one leaf
"<catalogue>_<product>" per product, for every product (also those without a drawing, which
the fitting selection offers). Tubeplan's command "caif" replaces them with the measured index
of the fittings (seven more values: installation length, overhangs, width, depth, connection
kinds).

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

DNS = [15, 20, 25, 32, 40, 50, 65, 80, 100]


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


# Device data and add-on parts of some valves of "Armaturenwerk Nord": butterfly valves with an
# electric actuator (which carries a limit switch box) and strainers with a drain cock.
ADDON_DNS = [50, 65, 80, 100]
ACTUATOR_NAMES = ("STELLANTRIEB", "STELLANTRIEB", "", "", "STELLANTRIEB")


def _devices_nord():
    devices = {}
    for dn in ADDON_DNS:
        devices["AK-PN16-DN%d" % dn] = ("ARMATUR", 2020, 1, 3,
                                        ("ABSPERRKLAPPE", "ABSPERRKLAPPE", "", "", ""), ["EA-AK-DN%d" % dn])
        devices["SF-PN16-DN%d" % dn] = ("ARMATUR", 2030, 1, 1,
                                        ("SCHMUTZFAENGER", "SCHMUTZFAENGER", "", "GASFILTER", ""), ["EH-SF-DN%d" % dn])
    return devices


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
        ("ARM_NORD", "Armaturenwerk Nord", _fittings_nord(), _devices_nord(), _addons_nord("Armaturenwerk Nord")),
        ("PUMPEN_SUED", "Pumpen Süd", _fittings_sued(), {}, []),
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
        index = Node("Produkte")
        fitting_index = Node("1")
        for kind, product, text, pn_min, pn, dn in rows:
            values = [kind, cid, name, product, text, pn_min, pn, dn]
            if product in devices:
                klass, klass_id, position, positions, names, parts = devices[product]
                values += [klass, klass_id, position, positions] + list(names) + [",".join(parts)]
            fitting_index.leaf(cid + "_" + product, *values[:8])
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
    files["data/catalogues/Kataloge.prd"] = prd_text(listing, "Catalogues of the installation.\n" + generated)
    return files
