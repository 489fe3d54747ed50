#!/usr/bin/env python3
"""Draws the construction palette's pictures of the pipe UI module: the image strip
ImgList_Konstruktion_<scheme>.bmp (18 images of 28 x 28, magenta transparent) and the two
connection pictures Anbinden_Heizung_<scheme>.png and Anbinden_Sanitaer_<scheme>.png, and the
pipe-offset panel's picture Leitungsversprung_<scheme>.png (a run led over a crossing pipe, with
the minimum horizontal distance x and vertical distance y it keeps), for the colour schemes 0
and 1; and the illustrations of the connection dialogs, side views of a fixture or radiator
connection: Wandscheiben/Bmp/<ohne|einzel|doppel>_Wandscheibe[_unten].bmp (without wall disc,
single disc, loop-through disc; "_unten": bypass below a crossing pipe) and
Wandscheiben/Heizung/Bmp/<ohne|unterputz>[_abstand]_<oben|unten>.bmp (radiator connection on
the wall or under plaster, with lateral distance, bypass above or below); the vessel
builder's dimension sheets behaelterbau/tt1.bmp to tt11.bmp (the vessel or the nozzles of one
face with the measures the page beside them asks for); and blank.bmp, the empty picture the
fitting and installed-part dialogs show where a part has none; the ten view buttons of the plate
heat exchanger's preview, Ansichten/Ansicht_<Oben|Unten|Links|Rechts|Vorne|Hinten|SW|SO|NO|NW>.bmp
(a cube: the six views seen from a corner beside the viewed face, which is red; the four
isometric views seen from their corner, the front blue, the right side green, the back orange
and the left side yellow). Run from the
repository root; writes into data/Tubeplan18/blocks/. With --check nothing is written: the
tool ends with 1 when a checked-in picture differs from what it would write or is missing."""
import io
import sys
from pathlib import Path

from PIL import Image, ImageDraw

from tool_arguments import arguments

OUT = Path("data/Tubeplan18/blocks")
MAGENTA = (255, 0, 255)
SIZE = 28
# One short mark per palette image, in image-list order.
MARKS = ["R", "AV", "T", "T+", "F", "F-", "/", "K", "A", "D", "P", "<>", "@", "X", "B", "V", "W", "AG"]


def pipe(draw, colour):
    draw.rectangle([3, 11, 24, 16], fill=colour, outline=(40, 40, 40))


def icon(mark, colour):
    image = Image.new("RGB", (SIZE, SIZE), MAGENTA)
    draw = ImageDraw.Draw(image)
    pipe(draw, colour)
    draw.text((4, 0), mark, fill=(20, 20, 20))
    return image


def offset_picture(colour):
    """A side view: the run comes from the left, rises by two bends over the crossing pipe (a
    section in the middle) and goes down again; x is the horizontal clearance between the
    crossing pipe and the first bend, y the vertical clearance above it."""
    width, height = 153, 114
    image = Image.new("RGB", (width, height), (255, 255, 255))
    draw = ImageDraw.Draw(image)
    dark, dims = (40, 40, 40), (200, 40, 40)
    low, high, half = 84, 38, 4          # axis heights of the run, half its drawn width
    cx, cy, r = 76, 76, 13               # the crossing pipe in section
    rise = 14                            # horizontal run of each 45 degree slope
    left_bend, right_bend = cx - r - 24, cx + r + 24
    axis = [(4, low), (left_bend, low), (left_bend + rise * 2, high), (right_bend - rise * 2, high),
            (right_bend, low), (width - 5, low)]
    draw.line(axis, fill=dark, width=2 * half + 2, joint="curve")
    draw.line(axis, fill=colour, width=2 * half - 1, joint="curve")
    # The section: grey with hatching that stays inside the circle.
    hatch = Image.new("RGB", (width, height), (150, 150, 150))
    hatch_draw = ImageDraw.Draw(hatch)
    for k in range(-2 * r, 2 * r, 5):
        hatch_draw.line([(cx + k - r, cy + r), (cx + k + r, cy - r)], fill=(90, 90, 90))
    mask = Image.new("L", (width, height), 0)
    ImageDraw.Draw(mask).ellipse([cx - r, cy - r, cx + r, cy + r], fill=255)
    image.paste(hatch, (0, 0), mask)
    draw.ellipse([cx - r, cy - r, cx + r, cy + r], outline=dark, width=2)
    # x: from the crossing pipe's side to the first bend, below the run.
    y_dim = low + half + 12
    draw.line([(left_bend, y_dim), (cx - r, y_dim)], fill=dims)
    for x in (left_bend, cx - r):
        draw.line([(x, y_dim - 4), (x, y_dim + 4)], fill=dims)
    draw.text(((left_bend + cx - r) // 2 - 3, y_dim + 2), "x", fill=dims)
    # y: from the top of the crossing pipe to the underside of the raised run.
    x_dim = cx
    draw.line([(x_dim, cy - r), (x_dim, high + half)], fill=dims)
    for y in (cy - r, high + half):
        draw.line([(x_dim - 4, y), (x_dim + 4, y)], fill=dims)
    draw.text((x_dim + 4, (cy - r + high + half) // 2 - 6), "y", fill=dims)
    return image


WALL, PIPE, WARM, COLD, DARK, DIMS = (190, 190, 190), (70, 120, 200), (200, 60, 60), (60, 110, 210), (40, 40, 40), (200, 40, 40)


def hatch_wall(draw, box):
    """The wall in section: grey with diagonal hatching inside its outline."""
    x0, y0, x1, y1 = box
    draw.rectangle(box, fill=WALL, outline=DARK)
    w = x1 - x0
    for k in range(y0, y1 + w, 8):
        # The diagonal from (x0, k) up to (x1, k - w), clipped to the wall's height.
        ax, ay, bx, by = x0, k, x1, k - w
        if ay > y1:
            ax, ay = x0 + (ay - y1), y1
        if by < y0:
            bx, by = x1 - (y0 - by), y0
        if ax < bx:
            draw.line([(ax, ay), (bx, by)], fill=(150, 150, 150))


def crossing(draw, cx, cy, r=9):
    draw.ellipse([cx - r, cy - r, cx + r, cy + r], fill=(150, 150, 150), outline=DARK, width=2)


def sanitary_picture(kind, below):
    """Side view: the wall at the right, the network pipe in section at the bottom left, the
    branch rising to the fixture's connection (arrow) and a crossing pipe it passes."""
    width, height = 180, 240
    image = Image.new("RGB", (width, height), (255, 255, 255))
    draw = ImageDraw.Draw(image)
    hatch_wall(draw, (140, 10, 170, 230))
    net_x, net_y = 40, 205
    crossing(draw, 95, 120)
    bypass_y = 148 if below else 92
    branch = [(net_x, net_y), (net_x, bypass_y), (125, bypass_y), (125, 50)]
    draw.line(branch, fill=COLD, width=5, joint="curve")
    draw.ellipse([net_x - 12, net_y - 12, net_x + 12, net_y + 12], fill=COLD, outline=DARK, width=2)
    if kind != "ohne":
        # The disc in the wall: a plate with the fixture's thread facing the room.
        draw.rectangle([128, 38, 140, 62], fill=(120, 120, 120), outline=DARK)
        if kind == "doppel":
            draw.line([(125, 50), (125, 20), (60, 20)], fill=COLD, width=5)
            draw.text((62, 24), "durchgeschleift", fill=DARK)
    draw.polygon([(142, 50), (160, 42), (160, 58)], fill=DARK)
    draw.text((6, 6), {"ohne": "ohne Wandscheibe", "einzel": "Wandscheibe", "doppel": "Doppel-WS"}[kind], fill=DARK)
    draw.text((60, bypass_y + 4), "Umgehung " + ("unten" if below else "oben"), fill=DIMS)
    return image


def radiator_picture(under_plaster, distance, below):
    """Side view: the radiator on the wall, flow and return from the network pipes below;
    under plaster the legs run inside the wall's depth; a lateral distance is dimensioned."""
    width, height = 196, 244
    image = Image.new("RGB", (width, height), (255, 255, 255))
    draw = ImageDraw.Draw(image)
    hatch_wall(draw, (160, 10, 190, 234))
    draw.rectangle([100, 40, 150, 150], fill=(235, 235, 235), outline=DARK, width=2)
    for x in range(108, 146, 8):
        draw.line([(x, 46), (x, 144)], fill=(170, 170, 170))
    leg_x = 168 if under_plaster else 140
    crossing(draw, 80, 185)
    for colour, net_y, port_y, offset in ((WARM, 215, 60, 0), (COLD, 228, 140, 10)):
        bypass_y = (206 if below else 164) + offset
        path = [(20, net_y), (40, net_y), (40, bypass_y), (leg_x - offset, bypass_y), (leg_x - offset, port_y),
                (150, port_y)]
        draw.line(path, fill=colour, width=4, joint="curve")
    if under_plaster:
        draw.line([(160, 20), (176, 20)], fill=DIMS)
        draw.text((132, 12), "Tiefe", fill=DIMS)
    if distance:
        draw.line([(100, 170), (150, 170)], fill=DIMS)
        for x in (100, 150):
            draw.line([(x, 165), (x, 175)], fill=DIMS)
        draw.text((104, 172), "Abstand", fill=DIMS)
    draw.text((6, 6), ("Unterputz" if under_plaster else "Aufputz") + (" unten" if below else " oben"), fill=DARK)
    return image


def dimension(draw, start, end, label, ink=(200, 40, 40)):
    """A measure between two points with its label at the middle."""
    draw.line([start, end], fill=ink, width=1)
    for x, y in (start, end):
        draw.ellipse([x - 2, y - 2, x + 2, y + 2], fill=ink)
    mx, my = (start[0] + end[0]) // 2, (start[1] + end[1]) // 2
    draw.text((mx + 3, my - 6), label, fill=ink)


def vessel_sheet(kind):
    """One dimension sheet: round standing (tt1, body tt4, bottom tt5, top tt6), round lying
    (tt2, body tt3, left head tt7, right head tt8) and rectangular (tt9, faces tt10, bottom and
    top tt11)."""
    width, height = 320, 400
    image = Image.new("RGB", (width, height), (255, 255, 255))
    draw = ImageDraw.Draw(image)
    dark, fill, nozzle = (40, 40, 40), (215, 225, 240), (120, 120, 120)
    titles = {1: "Rundbehälter stehend", 2: "Rundbehälter liegend", 3: "Stutzen Körper",
              4: "Stutzen Körper", 5: "Stutzen Boden", 6: "Stutzen Decke", 7: "Stutzen links",
              8: "Stutzen rechts", 9: "Rechteckbehälter", 10: "Stutzen Seitenflächen",
              11: "Stutzen Boden / Decke"}
    draw.text((10, 8), titles[kind], fill=dark)
    floor = 370
    draw.line([(10, floor), (width - 10, floor)], fill=dark, width=2)
    if kind in (1, 4, 5, 6):
        left, right, bottom, top = 100, 220, 300, 80
        draw.rounded_rectangle([left, top - 25, right, bottom + 25], radius=40, fill=fill, outline=dark, width=2)
        for x in (115, 205):
            draw.rectangle([x - 5, bottom + 20, x + 5, floor], fill=nozzle, outline=dark)
        if kind == 1:
            dimension(draw, (60, floor), (60, bottom + 25), "H1")
            dimension(draw, (60, bottom + 25), (60, top - 25), "H2")
            dimension(draw, (35, floor), (35, top - 25), "H")
            dimension(draw, (left, 40), (right, 40), "DN")
        elif kind == 4:
            draw.rectangle([right, 170, right + 50, 184], fill=nozzle, outline=dark)
            dimension(draw, (280, floor), (280, 177), "H1")
            dimension(draw, (250, bottom + 25), (250, 177), "H2")
            dimension(draw, (300, bottom), (300, 177), "HT")
            dimension(draw, (right, 200), (right + 50, 200), "L")
        else:
            y = bottom + 25 if kind == 5 else top - 25
            step = 40 if kind == 5 else -40
            draw.rectangle([170, min(y, y + step), 184, max(y, y + step)], fill=nozzle, outline=dark)
            dimension(draw, (160, (bottom + top) // 2), (177, (bottom + top) // 2), "R")
            dimension(draw, (195, y), (195, y + step), "L1")
            dimension(draw, (230, y - step // 3), (230, y + step), "L2")
            draw.text((120, 200), "alpha", fill=(200, 40, 40))
    elif kind in (2, 3, 7, 8):
        left, right, bottom, top = 50, 270, 260, 140
        draw.rounded_rectangle([left - 25, top, right + 25, bottom], radius=55, fill=fill, outline=dark, width=2)
        for x in (90, 230):
            draw.rectangle([x - 6, bottom, x + 6, floor], fill=nozzle, outline=dark)
        if kind == 2:
            dimension(draw, (left - 25, 110), (right + 25, 110), "L")
            dimension(draw, (300, floor), (300, (bottom + top) // 2), "H")
            dimension(draw, (20, bottom), (20, top), "DN")
        elif kind == 3:
            draw.rectangle([150, top - 50, 164, top], fill=nozzle, outline=dark)
            dimension(draw, (left - 25, 70), (157, 70), "A1")
            dimension(draw, (157, 55), (right + 25, 55), "A2")
            dimension(draw, (left, 95), (157, 95), "AT1")
            dimension(draw, (157, 110), (right, 110), "AT2")
        else:
            x = left - 25 if kind == 7 else right + 25
            step = -45 if kind == 7 else 45
            draw.rectangle([min(x, x + step), 185, max(x, x + step), 199], fill=nozzle, outline=dark)
            dimension(draw, (x, 120), (x + step, 120), "L1")
            dimension(draw, (x - step, 300), (x + step, 300), "L2")
            dimension(draw, (160, (bottom + top) // 2), (160, 192), "R")
    else:
        left, right, bottom, top = 60, 260, 290, 110
        draw.rectangle([left, top, right, bottom], fill=fill, outline=dark, width=2)
        draw.polygon([(left, top), (left + 40, top - 40), (right + 40, top - 40), (right, top)], fill=fill, outline=dark)
        draw.polygon([(right, top), (right + 40, top - 40), (right + 40, bottom - 40), (right, bottom)], fill=fill,
                     outline=dark)
        for x in (75, 245):
            draw.rectangle([x - 6, bottom, x + 6, floor], fill=nozzle, outline=dark)
        if kind == 9:
            dimension(draw, (left, 340), (right, 340), "B")
            dimension(draw, (30, bottom), (30, top), "H2")
            dimension(draw, (15, floor), (15, bottom), "H1")
            dimension(draw, (right + 10, top - 10), (right + 50, top - 50), "T")
        else:
            draw.rectangle([150, 180, 170, 200], fill=nozzle, outline=dark)
            dimension(draw, (left, 190), (150, 190), "X1")
            dimension(draw, (170, 190), (right, 190), "X2")
            dimension(draw, (160, bottom), (160, 200), "Y1")
            dimension(draw, (160, top), (160, 180), "Y2")
            if kind == 10:
                dimension(draw, (285, floor), (285, 190), "YF")
            else:
                dimension(draw, (100, 150), (160, 150), "XA")
                dimension(draw, (215, 200), (215, 190), "YA")
            draw.text((150, 215), "L", fill=(200, 40, 40))
    return image


VIEWS = [("Oben", (0, 0, 1)), ("Unten", (0, 0, -1)), ("Links", (-1, 0, 0)), ("Rechts", (1, 0, 0)),
         ("Vorne", (0, -1, 0)), ("Hinten", (0, 1, 0)), ("SW", (-1, -1, 1)), ("SO", (1, -1, 1)),
         ("NO", (1, 1, 1)), ("NW", (-1, 1, 1))]


def view_icon(direction):
    """A unit cube as seen along the view direction (from the target towards the eye, as the
    host counts it); a plain view shows the cube from a corner beside the viewed face."""
    width, height = 26, 18
    image = Image.new("RGB", (width, height), (255, 255, 255))
    draw = ImageDraw.Draw(image)
    axis_view = sum(1 for c in direction if c) == 1
    eye = tuple(d + o for d, o in zip(direction, (-0.6, -0.8, 0.7))) if axis_view else direction
    norm = sum(c * c for c in eye) ** 0.5
    z = [c / norm for c in eye]
    up = (0, 0, 1)
    x = (up[1] * z[2] - up[2] * z[1], up[2] * z[0] - up[0] * z[2], up[0] * z[1] - up[1] * z[0])
    xn = sum(c * c for c in x) ** 0.5
    x = [c / xn for c in x]
    y = (z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0])

    def project(p):
        u = sum(a * b for a, b in zip(p, x))
        v = sum(a * b for a, b in zip(p, y))
        return (width / 2 + u * 4.6, height / 2 - v * 4.6)

    faces = []
    for axis in range(3):
        for sign in (-1, 1):
            normal = [0, 0, 0]
            normal[axis] = sign
            if sum(a * b for a, b in zip(normal, z)) <= 1e-9:
                continue
            others = [a for a in range(3) if a != axis]
            corners = []
            for s1, s2 in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                p = [0, 0, 0]
                p[axis], p[others[0]], p[others[1]] = sign, s1, s2
                corners.append(project(p))
            sides = {(0, -1, 0): (90, 140, 220), (1, 0, 0): (90, 180, 90), (0, 1, 0): (235, 150, 60),
                     (-1, 0, 0): (235, 215, 70)}
            if axis_view:
                fill = (220, 60, 60) if tuple(normal) == tuple(direction) else (225, 225, 225)
            else:
                fill = sides.get(tuple(normal), (225, 225, 225))
            faces.append((corners, fill))
    for corners, fill in faces:
        draw.polygon(corners, fill=fill, outline=(40, 40, 40))
    return image


def bmp_bytes(image):
    buffer = io.BytesIO()
    image.save(buffer, format="BMP")
    return buffer.getvalue()


def png_bytes(image):
    buffer = io.BytesIO()
    image.save(buffer, format="PNG")
    return buffer.getvalue()


def pictures():
    """Every file the tool writes, relative to OUT, with its bytes."""
    files = {}
    for scheme, colour in ((0, (70, 120, 200)), (1, (90, 140, 90))):
        strip = Image.new("RGB", (SIZE * len(MARKS), SIZE), MAGENTA)
        for i, mark in enumerate(MARKS):
            strip.paste(icon(mark, colour), (i * SIZE, 0))
        files[f"ImgList_Konstruktion_{scheme}.bmp"] = bmp_bytes(strip)
        for name, warm in (("Anbinden_Heizung", (200, 60, 60)), ("Anbinden_Sanitaer", (60, 160, 200))):
            image = Image.new("RGB", (SIZE, SIZE), MAGENTA)
            draw = ImageDraw.Draw(image)
            draw.rectangle([3, 6, 24, 10], fill=warm, outline=(40, 40, 40))
            draw.rectangle([3, 17, 24, 21], fill=(60, 60, 200), outline=(40, 40, 40))
            files[f"{name}_{scheme}.png"] = png_bytes(image)
        files[f"Leitungsversprung_{scheme}.png"] = png_bytes(offset_picture(colour))
    for kind in ("ohne", "einzel", "doppel"):
        for below in (False, True):
            name = f"Wandscheiben/Bmp/{kind}_Wandscheibe{'_unten' if below else ''}.bmp"
            files[name] = bmp_bytes(sanitary_picture(kind, below))
    for under_plaster in (False, True):
        for distance in (False, True):
            for below in (False, True):
                name = (f"Wandscheiben/Heizung/Bmp/{'unterputz' if under_plaster else 'ohne'}"
                        f"{'_abstand' if distance else ''}_{'unten' if below else 'oben'}.bmp")
                files[name] = bmp_bytes(radiator_picture(under_plaster, distance, below))
    for kind in range(1, 12):
        files[f"behaelterbau/tt{kind}.bmp"] = bmp_bytes(vessel_sheet(kind))
    for name, direction in VIEWS:
        files[f"Ansichten/Ansicht_{name}.bmp"] = bmp_bytes(view_icon(direction))
    # White: the dialogs map it to the button face.
    files["blank.bmp"] = bmp_bytes(Image.new("RGB", (150, 110), (255, 255, 255)))
    return files


def main():
    check = "--check" in arguments(sys.argv, __doc__)
    stale = []
    for name, data in pictures().items():
        path = OUT / name
        if check:
            if not path.is_file() or path.read_bytes() != data:
                stale.append(str(path))
            continue
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
    if stale:
        sys.stderr.write("pictures differ from what tools/make_tubeplan_icons.py writes:\n  " + "\n  ".join(stale) + "\n")
        sys.exit(1)


if __name__ == "__main__":
    main()
