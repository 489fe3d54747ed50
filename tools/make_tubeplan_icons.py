#!/usr/bin/env python3
"""Draws the construction palette's pictures of the pipe UI module: the image strip
ImgList_Konstruktion_<scheme>.bmp (18 images of 28 x 28, magenta transparent) and the two
connection pictures Anbinden_Heizung_<scheme>.png and Anbinden_Sanitaer_<scheme>.png, and the
pipe-offset panel's picture Leitungsversprung_<scheme>.png (a run led over a crossing pipe, with
the minimum horizontal distance x and vertical distance y it keeps), for the colour schemes 0
and 1. Run from the repository root; writes into data/Tubeplan18/blocks/."""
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


def main():
    arguments(sys.argv, __doc__, ())
    OUT.mkdir(parents=True, exist_ok=True)
    for scheme, colour in ((0, (70, 120, 200)), (1, (90, 140, 90))):
        strip = Image.new("RGB", (SIZE * len(MARKS), SIZE), MAGENTA)
        for i, mark in enumerate(MARKS):
            strip.paste(icon(mark, colour), (i * SIZE, 0))
        strip.save(OUT / f"ImgList_Konstruktion_{scheme}.bmp")
        for name, warm in (("Anbinden_Heizung", (200, 60, 60)), ("Anbinden_Sanitaer", (60, 160, 200))):
            image = Image.new("RGB", (SIZE, SIZE), MAGENTA)
            draw = ImageDraw.Draw(image)
            draw.rectangle([3, 6, 24, 10], fill=warm, outline=(40, 40, 40))
            draw.rectangle([3, 17, 24, 21], fill=(60, 60, 200), outline=(40, 40, 40))
            image.save(OUT / f"{name}_{scheme}.png")
        offset_picture(colour).save(OUT / f"Leitungsversprung_{scheme}.png")


if __name__ == "__main__":
    main()
