"""The manifold catalogue of the sample installation: the catalogue "VERTEILER_MUSTER" (group
"MANIFOLD2") with its content file and type pictures.

Called from make_sample_installation.py (outputs).

  data/catalogues/VERTEILER_MUSTER/MANIFOLD2.prd     manifold types (one "VERTEILERTYP" node each)
  data/catalogues/VERTEILER_MUSTER/*.bmp             a picture per type (the beam dialog shows it)

Every construction word has a type over the steel set "Stahl EN 10220 PN16" (RWB_STAHL_PN16):
two-chamber beams with sine amplitudes per nozzle size ("KV_SINUS1", the paired "KV_SINUS_BOGEN"),
a scale block ("EV_SCALEBLOCK", its drawing "EV_Block.dwg" a unit box written by
smallcommands_samplegen), the tubular beams "RV_SET" (one record per size of pipe and cap),
"RV_SET_2" and "RV_SET_PURAVENT" (one record per "DN" child), each with accessories.
"""

import struct

STEEL_SET = "Stahl EN 10220 PN16"
CATALOGUE = "VERTEILER_MUSTER"
DICTS = (("PIPE_DICT", "RWB_ROHR"), ("END_DICT", "RWB_KAPPE"), ("BOGEN_DICT", "RWB_BOGEN90_3D"),
         ("REDU_DICT", "RWB_RED_KONZ"), ("FLANSCH_DICT", "RWB_FLANSCH_PN16"))


def _bmp(width, height, paint):
    """A 24-bit BMP of paint(x, y) -> (r, g, b), y counted from the top."""
    row = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray()
        for x in range(width):
            r, g, b = paint(x, y)
            line += bytes((b, g, r))
        line += b"\0" * (row - width * 3)
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + bytes(data)


def _picture(nozzles, paired, round_beam, chambers):
    """A manifold seen from the front: the beam (two chambers split by a line), its nozzles rising
    (staggered when paired; flow red, return blue on two chambers)."""
    w, h = 96, 64
    beam_top, beam_bottom = 36, 50

    def paint(x, y):
        white, ink, red, blue = (255, 255, 255), (60, 60, 60), (200, 40, 40), (40, 80, 200)
        if 8 <= x < 88 and beam_top <= y < beam_bottom:
            if round_beam and (y in (beam_top, beam_bottom - 1)):
                return ink
            if not round_beam and (y in (beam_top, beam_bottom - 1) or x in (8, 87)):
                return ink
            if chambers == 2 and y == (beam_top + beam_bottom) // 2:
                return ink  # the partition of the two chambers
            return (235, 235, 235)
        pitch = 72 // nozzles
        for i in range(nozzles):
            cx = 14 + i * pitch
            top = 10 if (not paired or i % 2 == 0) else 18
            if cx - 2 <= x <= cx + 2 and top <= y < beam_top:
                return red if i % 2 == 0 or chambers == 1 else blue
        if 40 <= x <= 56 and beam_bottom <= y < 60 and (x in (40, 56) or y == 59):
            return ink  # the console
        return white

    return _bmp(w, h, paint)


def _accessories(variant, console_article, insulation):
    accessories = variant.child("zubehör")
    console = accessories.child("Konsole")
    console.leaf("artnr", CATALOGUE, console_article)
    console.leaf("beschreibung", "Wandkonsole verzinkt")
    console.leaf("einheit", "stk")
    console.leaf("konsole", 1)
    console.leaf("standart", 1)
    if insulation:
        shell = accessories.child("Daemmung")
        shell.leaf("artnr", CATALOGUE, "DS-%d" % insulation)
        shell.leaf("beschreibung", "Wärmedämmschale %d mm" % insulation)
        shell.leaf("einheit", "len")
        shell.leaf("isolierungdicke", insulation)
    drain = accessories.child("Entleerung")
    drain.leaf("artnr", CATALOGUE, "KFE-15")
    drain.leaf("beschreibung", "KFE-Hahn DN 15")
    drain.leaf("einheit", "rlstutzen")
    vent = accessories.child("Entlueftung")
    vent.leaf("artnr", CATALOGUE, "EL-15")
    vent.leaf("beschreibung", "Entlüfter DN 15")
    vent.leaf("einheit", "vlstutzen")


def _type(root, tid, name, word, picture, description):
    node = root.child("VERTEILERTYP")
    node.leaf("ID", tid)
    node.leaf("NAME", name)
    node.leaf("TYP", word)
    node.leaf("BMP", picture)
    node.leaf("SET", STEEL_SET)
    for key, table in DICTS:
        node.leaf(key, table)
    node.leaf("VERTEILERANSCHLUSS", 1)
    node.leaf("beschreibung", *description)
    return node


def manifold_files(Node, prd_text, generated):
    files = {}
    root = Node("Verteiler")

    two = _type(root, "ZKV", "Zweikammerverteiler", "KV_SINUS1", "zkv.bmp",
                ("Zweikammerverteiler", "Vorlauf und Rücklauf in einem Rechteckrohr", "Kammern durch Sinusblech getrennt"))
    for size, (width, height, largest, power) in (("120", (120, 200, 50, 150000)), ("160", (160, 250, 80, 300000))):
        variant = two.child("V" + size)
        variant.leaf("ID", size)
        variant.leaf("Select", "%d x %d" % (width, height))
        variant.leaf("Masse", width, height)
        variant.leaf("MaxStutzen", largest)
        variant.leaf("Raster", 100, 100, 100 if largest <= 50 else 150, 0)
        variant.leaf("Leistung20K", power)
        # Sine amplitude of the partition per nozzle size: larger nozzles need a deeper wave.
        amplitudes = [(25, 20), (32, 22), (40, 25), (50, 30), (65, 35), (80, 40)]
        values = []
        for dn, amplitude in amplitudes:
            if dn <= largest:
                values += [dn, amplitude]
        variant.leaf("sinusamplitude", *values)
        variant.leaf("Descr", "Zweikammerverteiler %d x %d" % (width, height))
        variant.leaf("artnr_fl", "ZKV%s-100" % size, 2, 3, 4, 5, 6, 7, 8)
        variant.leaf("artnr_gew", "ZKV%sG-100" % size, 2, 3, 4, 5, 6)
        _accessories(variant, "KON-%s" % size, 40)
    bend = two.child("VB120")
    bend.leaf("ID", "120 Bogen")
    bend.leaf("TYP", "KV_SINUS_BOGEN")
    bend.leaf("Select", "120 x 200 Bogen")
    bend.leaf("Masse", 120, 200)
    bend.leaf("MaxStutzen", 50)
    bend.leaf("Raster", 150, 150, 120, 0)
    bend.leaf("sinusamplitude", 25, 20, 32, 22, 40, 25, 50, 30)
    bend.leaf("Descr", "Zweikammerverteiler mit Bogenabgängen")
    bend.leaf("artnr", "ZKVB-120")
    _accessories(bend, "KON-120", 40)

    block = _type(root, "EVB", "Einkammerverteiler (Block)", "EV_SCALEBLOCK", "evb.bmp",
                  ("Einkammerverteiler", "Rechteckrohr als Block"))
    block.leaf("DWG", "EV_Block.dwg")
    block.leaf("FRONTREARNOTPOSSIBLE", 0)
    variant = block.child("V100")
    variant.leaf("ID", "100")
    variant.leaf("Select", "100 x 100")
    variant.leaf("Masse", 100, 100)
    variant.leaf("MaxStutzen", 50)
    variant.leaf("Raster", 100, 100, 100, 1)
    variant.leaf("artnr", "EVB-100")
    _accessories(variant, "KON-100", 0)

    tubes = _type(root, "RV", "Rundrohrverteiler", "RV_SET", "rv.bmp", ("Rundrohrverteiler", "aus Rohr und Kappen"))
    tubes.leaf("FRONTREARNOTPOSSIBLE", 1)
    tubes2 = _type(root, "RV2", "Rundrohrverteiler (Reihe)", "RV_SET_2", "rv.bmp",
                   ("Rundrohrverteiler", "Nennweiten nach Auswahl"))
    for dn, largest in ((80, 40), (100, 50), (150, 65)):
        variant = tubes2.child("DN%d" % dn)
        variant.leaf("DN", dn)
        variant.leaf("MaxStutzen", largest)
        variant.leaf("artnr", "RV2-%d" % dn)
        _accessories(variant, "KON-RV", 0)
    puravent = _type(root, "RVP", "Rundrohrverteiler mit Luftabscheider", "RV_SET_PURAVENT", "rvp.bmp",
                     ("Rundrohrverteiler", "mit Luft- und Schlammabscheidung"))
    puravent.leaf("STUTZENUNTENNOTPOSSIBLE", 1)
    for dn, largest in ((100, 50), (150, 80)):
        variant = puravent.child("DN%d" % dn)
        variant.leaf("DN", dn)
        variant.leaf("MaxStutzen", largest)
        variant.leaf("Raster", 3 * dn, 2.5 * dn)
        variant.leaf("artnr", "RVP-%d" % dn)
        _accessories(variant, "KON-RV", 0)

    folder = "data/catalogues/%s/" % CATALOGUE
    files[folder + "MANIFOLD2.prd"] = prd_text(root, "Manifold types of the catalogue Verteilerbau Muster.\n" + generated)
    files[folder + "zkv.bmp"] = _picture(6, False, False, 2)
    files[folder + "evb.bmp"] = _picture(4, False, False, 1)
    files[folder + "rv.bmp"] = _picture(4, False, True, 1)
    files[folder + "rvp.bmp"] = _picture(4, True, True, 1)
    return files


def manifold_catalogue_entry(listing):
    """The catalogue's entry in the installation's list."""
    entry = listing.child(CATALOGUE)
    entry.leaf("NAME", "Verteilerbau Muster")
    entry.leaf("MODUL", "3D_PIPING")
    entry.leaf("GRUPPEN", "MANIFOLD2")
    entry.leaf("ORDNER", CATALOGUE)
