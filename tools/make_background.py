#!/usr/bin/python3
"""Draws assets/back.png, the main window's background, at twice the
1600 x 853 design size. Panels, frames and the captions that no widget
draws follow the design rectangles of the main window's layout."""

import sys
from pathlib import Path

from PIL import Image, ImageDraw, ImageFilter, ImageFont

SCALE = 2
WIDTH, HEIGHT = 1600, 853
FONT_DIR = Path("/usr/share/fonts/truetype/dejavu")
PANEL = (18, 20, 24)
PANEL_EDGE = (58, 64, 72)
INSET = (10, 11, 14)
CAPTION = (194, 194, 194)
ACCENT = (58, 168, 201)


def box(x, y, w, h):
    return [x * SCALE, y * SCALE, (x + w) * SCALE, (y + h) * SCALE]


def font(size, bold=True):
    name = "DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf"
    return ImageFont.truetype(str(FONT_DIR / name), int(size * SCALE))


def panel(draw, x, y, w, h, fill=PANEL, edge=PANEL_EDGE, radius=10):
    draw.rounded_rectangle(box(x, y, w, h), radius=radius * SCALE, fill=fill, outline=edge, width=SCALE)


def caption(draw, text, x, y, w, h, size=10.5, colour=CAPTION):
    f = font(size)
    lines = text.split("\n")
    heights = [draw.textbbox((0, 0), line, font=f)[3] for line in lines]
    total = sum(heights) + (len(lines) - 1) * 2 * SCALE
    top = (y + h / 2) * SCALE - total / 2
    for line, lh in zip(lines, heights):
        width = draw.textlength(line, font=f)
        draw.text(((x + w / 2) * SCALE - width / 2, top), line, font=f, fill=colour)
        top += lh + 2 * SCALE


def ground():
    img = Image.new("RGB", (WIDTH * SCALE, HEIGHT * SCALE), (6, 7, 9))
    shade = Image.new("L", (1, HEIGHT * SCALE))
    for row in range(HEIGHT * SCALE):
        shade.putpixel((0, row), int(34 - 22 * row / (HEIGHT * SCALE)))
    shade = shade.resize((WIDTH * SCALE, HEIGHT * SCALE))
    tint = Image.new("RGB", img.size, (40, 52, 66))
    return Image.composite(tint, img, shade)


def glow(img, rect, colour, blur=18):
    layer = Image.new("RGB", img.size, (0, 0, 0))
    ImageDraw.Draw(layer).rounded_rectangle(box(*rect), radius=12 * SCALE, outline=colour, width=3 * SCALE)
    layer = layer.filter(ImageFilter.GaussianBlur(blur))
    return Image.blend(img, Image.composite(layer, img, layer.convert("L")), 0.6)


def draw_left_panel(draw):
    panel(draw, 88, 92, 428, 656)
    caption(draw, "VESK SOLVANE", 92, 30, 420, 36, size=24, colour=(220, 226, 232))
    caption(draw, "ARRANGER", 92, 62, 420, 18, size=10, colour=ACCENT)
    for x, y, w, h in [(100, 102, 404, 96), (100, 200, 404, 75), (100, 284, 404, 128), (96, 440, 418, 133),
                       (100, 615, 404, 126)]:
        panel(draw, x, y, w, h, fill=INSET, edge=(36, 40, 46), radius=8)
    caption(draw, "TRANSITIONS", 309, 288, 89.76, 20)
    caption(draw, "FILL LENGTH", 410.25, 288, 89.76, 20)
    caption(draw, "GLOBAL\nSEMITONE", 96, 568, 74, 30, size=9)
    caption(draw, "ENERGY", 444, 568, 69, 22, size=9)


def draw_song_lamps(draw):
    panel(draw, 232, 752, 276, 62, fill=INSET, edge=PANEL_EDGE, radius=8)
    for x, y, w, h in [(299, 756, 11, 11), (424.81, 754.38, 12, 9)]:
        draw.ellipse(box(x - 3, y - 3, w + 6, h + 6), fill=(30, 30, 34), outline=(80, 84, 90), width=SCALE)
        draw.ellipse(box(x, y, w, h), fill=(14, 14, 16))
    caption(draw, "REC", 239.5, 776, 131, 30, size=12)
    caption(draw, "SONG", 370.5, 776, 131, 30, size=12)


def draw_right_side(draw):
    panel(draw, 548, 28, 989, 142, fill=(4, 5, 8), edge=PANEL_EDGE, radius=12)
    panel(draw, 560, 196, 981, 66, fill=INSET, edge=(36, 40, 46), radius=8)
    panel(draw, 575, 279, 938, 455)
    panel(draw, 575, 752, 956, 78, fill=INSET, edge=PANEL_EDGE, radius=8)
    caption(draw, "SPLIT", 1393, 794, 65, 22, size=10)
    caption(draw, "HOLD", 1458, 742, 60, 18, size=10)


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets" / "back.png"
    img = ground()
    img = glow(img, (548, 28, 989, 142), ACCENT)
    draw = ImageDraw.Draw(img)
    draw_left_panel(draw)
    draw_song_lamps(draw)
    draw_right_side(draw)
    img.save(out, optimize=True)


if __name__ == "__main__":
    main()
