#!/usr/bin/env python3
"""Draws the construction palette's pictures of the pipe UI module: the image strip
ImgList_Konstruktion_<scheme>.bmp (18 images of 28 x 28, magenta transparent) and the two
connection pictures Anbinden_Heizung_<scheme>.png and Anbinden_Sanitaer_<scheme>.png, for the
colour schemes 0 and 1. Run from the repository root; writes into data/Tubeplan18/blocks/."""
from pathlib import Path

from PIL import Image, ImageDraw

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


def main():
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


if __name__ == "__main__":
    main()
