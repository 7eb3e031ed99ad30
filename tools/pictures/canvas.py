"""Drawing surface and finishing steps shared by every instrument picture.

Pictures are drawn in design units on a roomy scratch canvas, SCALE times
over-sampled. `finish` crops to what was drawn, fits it into the picture
frame, adds the common dark outline and top light, and reduces the colours
so that the files stay small. Nothing here is random: the same script run
twice writes the same bytes."""

import math
from contextlib import contextmanager

from PIL import Image, ImageChops, ImageDraw, ImageFilter

SCALE = 2
SCRATCH = (1000, 700)
BLEED = 200  # room on every side of the scratch area, so that nothing drawn past its edge is cut off
CENTRE = (500, 350)
PICTURE = (680, 370)
MARGIN = 14
OUTLINE_PX = 3
COLOURS = 128

OUTLINE = (20, 22, 27)
LINE = (34, 32, 36)
IVORY = (244, 240, 228)
BLACK = (38, 40, 46)
WOOD = (176, 104, 52)
WOOD_DARK = (118, 64, 30)
WOOD_LIGHT = (218, 156, 92)
SPRUCE = (230, 190, 122)
ROSEWOOD = (70, 40, 28)
BRASS = (224, 178, 70)
BRASS_DARK = (168, 120, 36)
BRASS_LIGHT = (250, 226, 146)
SILVER = (200, 206, 214)
SILVER_DARK = (128, 136, 150)
SILVER_LIGHT = (240, 244, 248)
RED = (196, 52, 48)
BLUE = (58, 108, 186)
GREEN = (62, 150, 88)
ACCENT = (58, 168, 201)
PANEL = (54, 58, 66)
SKIN = (236, 226, 204)


def lerp(a, b, t):
    return a + (b - a) * t


def mix(c1, c2, t):
    return tuple(int(round(lerp(a, b, t))) for a, b in zip(c1, c2))


def catmull_rom(points, steps=14):
    """A smooth open curve through `points` (at least two)."""
    if len(points) < 3:
        return list(points)
    pts = [points[0]] + list(points) + [points[-1]]
    out = []
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        for s in range(steps):
            t = s / steps
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * ((2 * p1[k]) + (-p0[k] + p2[k]) * t + (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * t2
                                    + (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * t3) for k in range(2)))
    out.append(points[-1])
    return out


class Canvas:
    """An RGBA layer drawn in design units."""

    def __init__(self):
        self.img = Image.new("RGBA", ((SCRATCH[0] + 2 * BLEED) * SCALE, (SCRATCH[1] + 2 * BLEED) * SCALE), (0, 0, 0, 0))
        self.draw = ImageDraw.Draw(self.img)

    @staticmethod
    def _pt(p):
        return ((p[0] + BLEED) * SCALE, (p[1] + BLEED) * SCALE)

    def ell(self, cx, cy, rx, ry, fill, edge=None, width=2):
        self.draw.ellipse([*self._pt((cx - rx, cy - ry)), *self._pt((cx + rx, cy + ry))], fill=fill, outline=edge,
                          width=int(width * SCALE) if edge else 0)

    def circle(self, cx, cy, r, fill, edge=None, width=2):
        self.ell(cx, cy, r, r, fill, edge, width)

    def rect(self, x0, y0, x1, y1, fill, radius=0, edge=None, width=2):
        box = [*self._pt((min(x0, x1), min(y0, y1))), *self._pt((max(x0, x1), max(y0, y1)))]
        w = int(width * SCALE) if edge else 0
        if radius > 0:
            self.draw.rounded_rectangle(box, radius=radius * SCALE, fill=fill, outline=edge, width=w)
        else:
            self.draw.rectangle(box, fill=fill, outline=edge, width=w)

    def poly(self, pts, fill, edge=None, width=2):
        self.draw.polygon([self._pt(p) for p in pts], fill=fill)
        if edge:
            self.line(list(pts) + [pts[0]], edge, width)

    def line(self, pts, fill, width=2):
        self.draw.line([self._pt(p) for p in pts], fill=fill, width=max(1, int(width * SCALE)), joint="curve")

    def curve(self, pts, fill, width=2):
        self.line(catmull_rom(pts), fill, width)

    def tube(self, pts, width, colour=BRASS, dark=BRASS_DARK, light=BRASS_LIGHT, smooth=True):
        """A round tube along a path: dark rim, body, and a highlight above the middle."""
        path = catmull_rom(pts) if smooth else pts
        self.line(path, dark, width)
        self.line(path, colour, width * 0.62)
        self.line([(x, y - width * 0.16) for x, y in path], light, max(1.0, width * 0.16))
        for end in (path[0], path[-1]):
            self.circle(end[0], end[1], width * 0.5, dark)
            self.circle(end[0], end[1], width * 0.31, colour)

    def tapered(self, pts, start_width, end_width, fill, power=1.0):
        """A smooth band along `pts` whose width grows from `start_width` to `end_width`."""
        path = catmull_rom(pts, steps=20)
        lengths = [0.0]
        for a, b in zip(path, path[1:]):
            lengths.append(lengths[-1] + math.dist(a, b))
        left, right = [], []
        for i, (x, y) in enumerate(path):
            a, b = path[max(0, i - 1)], path[min(len(path) - 1, i + 1)]
            tx, ty = b[0] - a[0], b[1] - a[1]
            norm = math.hypot(tx, ty) or 1.0
            half = lerp(start_width, end_width, (lengths[i] / lengths[-1]) ** power) / 2
            left.append((x - ty / norm * half, y + tx / norm * half))
            right.append((x + ty / norm * half, y - tx / norm * half))
        self.poly(left + right[::-1], fill)

    def profile(self, cx, top, length, halfwidths, fill, edge=None, width=2):
        """A body symmetric about x = cx: `halfwidths` are (t, half width), t from 0 at `top` to 1."""
        side = catmull_rom([(hw, t) for t, hw in halfwidths], steps=20)
        right = [(cx + hw, top + t * length) for hw, t in side]
        left = [(cx - hw, top + t * length) for hw, t in reversed(side)]
        self.poly(right + left, fill, edge, width)

    def bars(self, x0, x1, y, heights, fill, gap=0.25, dark=None):
        """A row of bars, one per height, hanging from y (negative heights rise)."""
        step = (x1 - x0) / len(heights)
        for i, h in enumerate(heights):
            left = x0 + i * step + step * gap / 2
            self.rect(left, y, left + step * (1 - gap), y + h, fill, radius=step * 0.12, edge=dark, width=1.5)

    def stars(self, pts, colour, size=10):
        for x, y in pts:
            self.poly([(x + size * math.cos(a * math.pi / 4) * (1 if a % 2 == 0 else 0.35),
                        y + size * math.sin(a * math.pi / 4) * (1 if a % 2 == 0 else 0.35)) for a in range(8)], colour)

    @contextmanager
    def turned(self, degrees=0.0, dx=0.0, dy=0.0, zoom=1.0, cx=CENTRE[0], cy=CENTRE[1]):
        """Draws on a fresh layer that is laid on top turned counter-clockwise by `degrees` about (cx, cy),
        scaled by `zoom` about that point and moved by (dx, dy)."""
        layer = Canvas()
        yield layer
        cos, sin = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
        (px, py), (mx, my) = self._pt((cx, cy)), self._pt((cx + dx, cy + dy))
        inverse = (cos / zoom, -sin / zoom, px - (cos * mx - sin * my) / zoom,
                   sin / zoom, cos / zoom, py - (sin * mx + cos * my) / zoom)
        self.img.alpha_composite(layer.img.transform(layer.img.size, Image.AFFINE, inverse, Image.BICUBIC))

    def lay(self, other):
        self.img.alpha_composite(other.img)


def _outline(picture):
    solid = picture.getchannel("A").point(lambda a: 255 if a > 24 else 0)
    for _ in range(OUTLINE_PX * SCALE):
        solid = solid.filter(ImageFilter.MaxFilter(3))
    solid = solid.filter(ImageFilter.GaussianBlur(SCALE * 0.6))
    ring = Image.new("RGBA", picture.size, OUTLINE + (255,))
    ring.putalpha(solid)
    return Image.alpha_composite(ring, picture)


def _top_light(picture):
    w, h = picture.size
    ramp = Image.linear_gradient("L").resize((w, h))
    shade = ramp.point(lambda v: int(255 - 34 * v / 255))
    rgb = ImageChops.multiply(picture.convert("RGB"), Image.merge("RGB", (shade, shade, shade)))
    rgb.putalpha(picture.getchannel("A"))
    return rgb


def finish(canvas):
    """The picture of `canvas`: cropped, fitted into the frame, outlined, lit, reduced to a palette."""
    box = canvas.img.getchannel("A").point(lambda a: 255 if a > 8 else 0).getbbox()
    if box is None:
        raise ValueError("nothing was drawn")
    body = canvas.img.crop(box)
    room = ((PICTURE[0] - 2 * MARGIN) * SCALE, (PICTURE[1] - 2 * MARGIN) * SCALE)
    fit = min(room[0] / body.width, room[1] / body.height)
    body = body.resize((max(1, round(body.width * fit)), max(1, round(body.height * fit))), Image.LANCZOS)
    frame = Image.new("RGBA", (PICTURE[0] * SCALE, PICTURE[1] * SCALE), (0, 0, 0, 0))
    frame.alpha_composite(body, ((frame.width - body.width) // 2, (frame.height - body.height) // 2))
    frame = _top_light(_outline(frame)).resize(PICTURE, Image.LANCZOS)
    return frame.quantize(colors=COLOURS, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE)
