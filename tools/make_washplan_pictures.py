#!/usr/bin/env python3
"""Draws the pictures of the pre-wall dialog's five pages into data/Washplan18/blocks/:
vwForm1.bmp (straight pre-wall), vwEcke1.bmp (corner unit form 1, its legs along two walls),
vwEcke2.bmp (corner unit form 2, its base along a wall face, apex angle gamma), vwForm2.bmp
(roof form with one ridge) and vwForm3.bmp (roof form with two ridges). Each picture has the
page's size in pixels (289 x 125 dialog units at the 8-point dialog font: 433 x 203) and shows
the wall with the dimension lines whose fields the page places on it; the light grey
background (C0C0C0) is drawn transparent by the page. Run from the repository root."""
import sys
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

from tool_arguments import arguments

OUT = Path("data/Washplan18/blocks")
GREY = (192, 192, 192)
INK = (30, 30, 30)
WALL = (110, 140, 170)
DIM = (150, 30, 30)
FONT = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 12)


def px(x, y):
    """Dialog units to pixels (base unit 6 x 13 for 8 points)."""
    return (round(x * 6 / 4), round(y * 13 / 8))


def page(height_du=125):
    width, height = px(289, height_du)
    image = Image.new("RGB", (width, height), GREY)
    return image, ImageDraw.Draw(image)


def dim(draw, a, b, label=None):
    draw.line([px(*a), px(*b)], fill=DIM, width=1)
    for end in (a, b):
        x, y = px(*end)
        draw.ellipse([x - 2, y - 2, x + 2, y + 2], fill=DIM)
    if label:
        mx, my = px((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
        draw.text((mx + 3, my - 14), label, fill=DIM, font=FONT)


def poly(draw, points, fill=WALL):
    draw.polygon([px(*p) for p in points], fill=fill, outline=INK)


def form1():
    image, draw = page()
    # A pre-wall seen from the front left: front face, side and top.
    poly(draw, [(40, 40), (240, 40), (240, 95), (40, 95)])
    poly(draw, [(240, 40), (262, 28), (262, 83), (240, 95)], fill=(90, 120, 150))
    poly(draw, [(40, 40), (62, 28), (262, 28), (240, 40)], fill=(140, 165, 190))
    dim(draw, (30, 95), (30, 40), "H1")
    dim(draw, (275, 83), (275, 28), "H2")
    dim(draw, (40, 104), (240, 104), "L")
    dim(draw, (140, 22), (162, 12), "T")
    return image


def ecke1():
    image, draw = page()
    # Plan of a room corner: two walls meeting at the lower left, the triangle in the corner.
    poly(draw, [(20, 112), (280, 112), (280, 118), (14, 118), (14, 10), (20, 10)], fill=(120, 120, 120))
    poly(draw, [(20, 112), (20, 40), (130, 112)])
    dim(draw, (26, 104), (26, 46), "b")
    dim(draw, (24, 106), (124, 106), "a")
    dim(draw, (28, 44), (130, 106), "c")
    return image


def ecke2():
    image, draw = page(124)
    # The base side along a wall face, the apex with the angle gamma opposite it.
    poly(draw, [(20, 100), (270, 100), (270, 106), (20, 106)], fill=(120, 120, 120))
    poly(draw, [(80, 100), (200, 100), (140, 30)])
    dim(draw, (80, 96), (140, 30), "a")
    dim(draw, (200, 96), (140, 30), "b")
    dim(draw, (80, 112), (200, 112), "c")
    draw.arc([*px(130, 30), *px(150, 44)], 40, 140, fill=DIM)
    draw.text(px(146, 16), "γ", fill=DIM, font=FONT)
    return image


def roof(ridges):
    image, draw = page()
    if ridges == 1:
        outline = [(40, 100), (40, 60), (140, 40), (250, 60), (250, 100)]
    else:
        outline = [(40, 100), (40, 60), (100, 40), (170, 40), (250, 60), (250, 100)]
    poly(draw, outline)
    dim(draw, (30, 100), (30, 60), "H1")
    dim(draw, (262, 100), (262, 60), "H2")
    dim(draw, (40, 112), (250, 112), "L1")
    if ridges == 1:
        dim(draw, (140, 100), (140, 40), "H3")
        dim(draw, (40, 106), (140, 106), "L2")
    else:
        dim(draw, (100, 100), (100, 40), "H3")
        dim(draw, (170, 100), (170, 40), "H4")
        dim(draw, (40, 106), (100, 106), "L2")
        dim(draw, (40, 94), (170, 94), "L3")
    dim(draw, (200, 14), (222, 4), "T")
    return image


def main():
    arguments(sys.argv, __doc__, ())
    OUT.mkdir(parents=True, exist_ok=True)
    pictures = {"vwForm1.bmp": form1(), "vwEcke1.bmp": ecke1(), "vwEcke2.bmp": ecke2(),
                "vwForm2.bmp": roof(1), "vwForm3.bmp": roof(2)}
    for name, image in pictures.items():
        image.save(OUT / name)
    print("wrote %d pictures to %s" % (len(pictures), OUT))


if __name__ == "__main__":
    main()
