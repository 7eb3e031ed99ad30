#!/usr/bin/python3
"""Draws assets/icon.ico, the editor windows' icon: a dark rounded tile with
a rising row of keys in the accent blue and a gold knob. The icon file holds
PNG images at 256, 48, 32 and 16 pixels; the windows use the largest."""

import io
import struct
import sys
from pathlib import Path

from PIL import Image, ImageDraw

MASTER = 1024
SIZES = (256, 48, 32, 16)
TILE = (20, 22, 26, 255)
TILE_EDGE = (70, 78, 88, 255)
KEY = (58, 168, 201, 255)
KEY_SHADE = (34, 104, 128, 255)
GOLD = (224, 176, 64, 255)
GOLD_CAP = (246, 230, 184, 255)
ICO_HEADER = struct.Struct("<HHH")
ICO_ENTRY = struct.Struct("<BBBBHHII")


def draw_master():
    image = Image.new("RGBA", (MASTER, MASTER), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    margin = 40
    draw.rounded_rectangle([margin, margin, MASTER - margin, MASTER - margin], radius=190, fill=TILE,
                           outline=TILE_EDGE, width=24)
    keys = 5
    left, right, floor = 190, MASTER - 190, MASTER - 220
    pitch = (right - left) / keys
    for k in range(keys):
        height = 180 + k * 95
        x0 = left + k * pitch + 14
        x1 = left + (k + 1) * pitch - 14
        draw.rounded_rectangle([x0, floor - height, x1, floor], radius=26, fill=KEY)
        draw.rounded_rectangle([x0, floor - 40, x1, floor], radius=20, fill=KEY_SHADE)
    cx, cy, r = 300, 330, 92
    draw.ellipse([cx - r, cy - r, cx + r, cy + r], fill=GOLD)
    draw.ellipse([cx - 34, cy - 34, cx + 34, cy + 34], fill=GOLD_CAP)
    return image


def png_bytes(image, size):
    out = io.BytesIO()
    image.resize((size, size), Image.LANCZOS).save(out, format="PNG", optimize=True)
    return out.getvalue()


def ico(images):
    header = ICO_HEADER.pack(0, 1, len(images))
    offset = ICO_HEADER.size + ICO_ENTRY.size * len(images)
    entries, blobs = b"", b""
    for size, data in images:
        side = 0 if size >= 256 else size
        entries += ICO_ENTRY.pack(side, side, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    return header + entries + blobs


def main():
    target = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets/icon.ico"
    master = draw_master()
    target.write_bytes(ico([(size, png_bytes(master, size)) for size in SIZES]))
    print(f"wrote {target}")


if __name__ == "__main__":
    main()
