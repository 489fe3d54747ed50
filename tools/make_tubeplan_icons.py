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
the wall or under plaster, with lateral distance, bypass above or below); and blank.bmp, the
empty picture the fitting and installed-part dialogs show where a part has none. Run from the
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
