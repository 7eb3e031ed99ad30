#!/usr/bin/python3
"""Draws the SOUNDS page's instrument pictures into assets/instruments/:
one for each General MIDI program that has its own picture (000.png ...),
one for each factory kit family (D000.png ...) and DUNIQUE.png for a full
kit. Every picture is drawn in one flat, lit style on a transparent ground,
at twice its size and then reduced, 680 x 370."""

import math
import sys
from pathlib import Path

from PIL import Image, ImageDraw, ImageFilter

W, H = 680, 370
S = 2  # drawing scale before the reduction
OUT = Path(__file__).resolve().parent.parent / "assets" / "instruments"

INK = (22, 20, 26, 255)
WOOD = ((196, 128, 64), (120, 66, 28))
DARKWOOD = ((110, 62, 36), (52, 28, 16))
BLOND = ((232, 196, 136), (186, 140, 80))
BRASS = ((252, 222, 120), (184, 130, 36))
SILVER = ((236, 240, 246), (140, 150, 164))
BLACK = ((78, 78, 86), (22, 22, 28))
IVORY = ((252, 250, 240), (214, 208, 190))
RED = ((232, 72, 72), (132, 24, 32))
BLUE = ((96, 168, 244), (30, 72, 150))
GREEN = ((120, 220, 150), (30, 120, 70))
NEON = ((120, 240, 255), (40, 110, 220))
VIOLET = ((206, 140, 255), (96, 50, 170))
ORANGE = ((255, 176, 80), (200, 92, 20))
BAMBOO = ((226, 214, 130), (160, 140, 60))


def p(x, y):
    return (x * S, y * S)


class Pic:
    def __init__(self):
        self.img = Image.new("RGBA", (W * S, H * S), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.img)

    # Filled shapes with a vertical light-to-dark gradient and a dark outline.
    def _fill(self, mask_draw, box, colours, outline=True, shape=None):
        top, bottom = colours
        mask = Image.new("L", self.img.size, 0)
        mask_draw(ImageDraw.Draw(mask), 255)
        x0, y0, x1, y1 = [int(v) for v in box]
        y0, y1 = max(y0, 0), min(max(y1, y0 + 1), self.img.size[1])
        grad = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        gd = ImageDraw.Draw(grad)
        for y in range(y0, y1):
            t = (y - y0) / max(y1 - y0 - 1, 1)
            c = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (255,)
            gd.line([(0, y), (self.img.size[0], y)], fill=c)
        self.img.paste(grad, (0, 0), mask)
        if outline and shape is not None:
            shape(self.d, INK)

    def poly(self, pts, colours, width=3):
        q = [p(x, y) for x, y in pts]
        xs, ys = [a for a, _ in q], [b for _, b in q]
        self._fill(lambda d, f: d.polygon(q, fill=f), (min(xs), min(ys), max(xs), max(ys)), colours,
                   shape=lambda d, c: d.line(q + [q[0]], fill=c, width=width * S, joint="curve"))

    def ellipse(self, x0, y0, x1, y1, colours, width=3):
        b = [*p(x0, y0), *p(x1, y1)]
        self._fill(lambda d, f: d.ellipse(b, fill=f), b, colours,
                   shape=lambda d, c: d.ellipse(b, outline=c, width=width * S))

    def rect(self, x0, y0, x1, y1, colours, r=6, width=3):
        b = [*p(x0, y0), *p(x1, y1)]
        self._fill(lambda d, f: d.rounded_rectangle(b, radius=r * S, fill=f), b, colours,
                   shape=lambda d, c: d.rounded_rectangle(b, radius=r * S, outline=c, width=width * S))

    def line(self, pts, colour=INK, width=3):
        self.d.line([p(x, y) for x, y in pts], fill=colour, width=int(width * S), joint="curve")

    def dot(self, x, y, r, colour=INK):
        self.d.ellipse([*p(x - r, y - r), *p(x + r, y + r)], fill=colour)

    def shadow(self, x0, x1, y, depth=14):
        sh = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        ImageDraw.Draw(sh).ellipse([*p(x0, y - depth / 2), *p(x1, y + depth / 2)], fill=(0, 0, 0, 110))
        sh = sh.filter(ImageFilter.GaussianBlur(8 * S))
        self.img.alpha_composite(sh)

    def shine(self, x0, y0, x1, y1):
        self.d.rounded_rectangle([*p(x0, y0), *p(x1, y1)], radius=4 * S, fill=(255, 255, 255, 70))

    def save(self, name):
        out = self.img.resize((W, H), Image.LANCZOS)
        out.save(OUT / name, optimize=True)


def rgb(c):
    return c + (255,) if len(c) == 3 else c


# Keyboards -----------------------------------------------------------------

def keys(pic, x0, y0, x1, y1, octaves=None):
    pic.rect(x0, y0, x1, y1, IVORY, r=2, width=2)
    n = octaves or max(int((x1 - x0) / 11), 7)
    kw = (x1 - x0) / n
    for i in range(1, n):
        pic.line([(x0 + i * kw, y0), (x0 + i * kw, y1)], width=1)
    for i in range(n - 1):
        if i % 7 in (0, 1, 3, 4, 5):
            bx = x0 + (i + 1) * kw - kw * 0.3
            pic.rect(bx, y0, bx + kw * 0.6, y0 + (y1 - y0) * 0.6, BLACK, r=1, width=1)


def grand(pic, body=BLACK, lid=BLACK, angular=False):
    pic.shadow(90, 600, 334)
    for x in (150, 330, 520):
        pic.rect(x, 236, x + 18, 330, body, r=3)
    pic.line([(300, 250), (300, 320)], width=4)
    pic.rect(286, 318, 316, 328, BRASS, r=2, width=2)
    bent = [(560, 200), (600, 190), (620, 170)] if angular else [(560, 196), (610, 186), (626, 160)]
    pic.poly([(110, 170), (540, 170)] + bent + [(600, 250), (110, 250)], body)
    pic.poly([(120, 168), (250, 40), (560, 70), (620, 160)], lid)
    pic.line([(250, 40), (300, 168)], width=4)
    keys(pic, 96, 196, 330, 218)
    pic.shine(130, 178, 520, 186)


def upright(pic, body=WOOD, tall=True):
    top = 60 if tall else 110
    pic.shadow(150, 540, 336)
    pic.rect(170, top, 520, 300, body, r=8)
    pic.rect(196, top + 22, 494, 190, (tuple(min(255, v + 20) for v in body[0]), body[1]), r=6, width=2)
    pic.rect(150, 196, 540, 224, body, r=4)
    keys(pic, 160, 200, 530, 220)
    for x in (180, 500):
        pic.rect(x, 224, x + 16, 330, body, r=3)
    for x in (320, 350):
        pic.rect(x, 312, x + 14, 322, BRASS, r=2, width=2)


def slab(pic, body=BLACK, stand=True, accent=None, knobs=6):
    pic.shadow(80, 600, 340)
    if stand:
        pic.line([(200, 200), (480, 330)], width=8)
        pic.line([(480, 200), (200, 330)], width=8)
    pic.rect(70, 140, 610, 214, body, r=10)
    keys(pic, 100, 176, 580, 206)
    for i in range(knobs):
        pic.dot(120 + i * 34, 158, 8, rgb(accent[0]) if accent else (200, 200, 210, 255))
        pic.dot(120 + i * 34, 158, 8 - 3, (30, 30, 36, 255))
    if accent:
        pic.rect(400, 148, 580, 170, accent, r=4, width=2)


def wave(pic, kind, x0, y, x1, colour, amp=26):
    pts = []
    for i in range(101):
        t = i / 100
        x = x0 + (x1 - x0) * t
        ph = t * 4 * math.pi
        if kind == "square":
            v = 1 if math.sin(ph) >= 0 else -1
        elif kind == "saw":
            v = 2 * ((ph / (2 * math.pi)) % 1) - 1
        else:
            v = math.sin(ph)
        pts.append((x, y - v * amp))
    pic.line(pts, colour, width=5)


# Mallets and bells -----------------------------------------------------------

def bars(pic, colours, tubes=None, mallets=True, n=12):
    pic.shadow(80, 600, 330)
    pic.line([(90, 250), (600, 300)], width=6)
    pic.line([(90, 150), (600, 210)], width=6)
    for i in range(n):
        x = 100 + i * 40
        h = 150 - i * 7
        y0 = 200 - h / 2 + i * 4
        if tubes:
            pic.rect(x + 6, y0 + h, x + 22, y0 + h + 60 - i * 2, tubes, r=4, width=2)
        pic.rect(x, y0, x + 30, y0 + h, colours, r=4)
    if mallets:
        for (a, b) in (((470, 40), (560, 150)), ((520, 30), (590, 140))):
            pic.line([a, b], (120, 80, 40, 255), width=5)
            pic.dot(a[0], a[1], 14, (240, 240, 250, 255))
            pic.dot(a[0], a[1], 10, (200, 60, 90, 255))


def music_box(pic):
    pic.shadow(150, 540, 330)
    pic.poly([(170, 140), (520, 140), (560, 100), (210, 100)], WOOD)
    pic.poly([(170, 140), (210, 100), (200, 20), (160, 60)], DARKWOOD)
    pic.rect(170, 140, 520, 300, WOOD, r=6)
    pic.rect(200, 170, 490, 270, BLOND, r=4, width=2)
    pic.ellipse(230, 190, 330, 250, SILVER)
    for i in range(10):
        pic.rect(350 + i * 12, 190, 358 + i * 12, 250 - i * 3, SILVER, r=2, width=1)
    pic.line([(520, 220), (580, 220), (580, 180)], width=6)
    pic.dot(580, 176, 10, rgb(BRASS[1]))


def tubular(pic):
    pic.shadow(120, 560, 336)
    pic.rect(120, 40, 560, 60, DARKWOOD, r=4)
    for x in (130, 540):
        pic.rect(x, 60, x + 16, 330, DARKWOOD, r=4)
    for i in range(8):
        x = 170 + i * 46
        pic.rect(x, 66, x + 24, 300 - i * 16, BRASS, r=10)
    pic.line([(500, 120), (600, 60)], (120, 80, 40, 255), width=6)
    pic.ellipse(588, 44, 622, 78, DARKWOOD)


def dulcimer(pic):
    pic.shadow(80, 600, 320)
    pic.poly([(80, 290), (600, 290), (520, 90), (160, 90)], WOOD)
    for i in range(12):
        y = 105 + i * 15
        pic.line([(160 - i * 7 + 10, y), (520 + i * 7 - 10, y)], (230, 230, 236, 255), width=1.5)
    for x in (250, 430):
        pic.ellipse(x - 20, 170, x + 20, 210, DARKWOOD, width=2)
    for (a, b) in (((300, 40), (380, 140)), ((420, 30), (460, 140))):
        pic.line([a, b], (90, 60, 30, 255), width=4)
        pic.ellipse(b[0] - 12, b[1] - 5, b[0] + 12, b[1] + 8, BLOND, width=2)


def bell(pic, colours=BRASS, x=340, size=1.0):
    pic.shadow(x - 140 * size, x + 140 * size, 330)
    pic.line([(x, 30), (x, 70)], width=8)
    pic.poly([(x - 50 * size, 90), (x + 50 * size, 90), (x + 80 * size, 230), (x + 130 * size, 280),
              (x - 130 * size, 280), (x - 80 * size, 230)], colours)
    pic.ellipse(x - 24, 276, x + 24, 320, colours)
    pic.shine(x - 30 * size, 110, x - 14 * size, 230)


# Organs and free reeds -------------------------------------------------------

def console(pic, body=WOOD, drawbars=True, speaker=False):
    if speaker:
        pic.rect(480, 90, 640, 330, DARKWOOD, r=6)
        pic.ellipse(500, 120, 620, 240, BLACK)
        for y in (260, 280, 300):
            pic.line([(500, y), (620, y)], (150, 110, 70, 255), width=3)
    pic.shadow(60, 470, 336)
    pic.rect(60, 120, 460, 200, body, r=6)
    keys(pic, 80, 150, 440, 172)
    keys(pic, 70, 176, 450, 198)
    pic.rect(60, 200, 460, 320, body, r=6)
    if drawbars:
        colours = [(150, 60, 40), (150, 60, 40), (240, 240, 240), (240, 240, 240), (30, 30, 30),
                   (240, 240, 240), (30, 30, 30), (30, 30, 30), (240, 240, 240)]
        for i, c in enumerate(colours):
            pic.rect(120 + i * 26, 70 + (i % 3) * 10, 134 + i * 26, 124, (c, c), r=3, width=2)
    pic.rect(200, 310, 320, 330, BLACK, r=3, width=2)


def pipes(pic):
    pic.shadow(80, 600, 340)
    n = 13
    for i in range(n):
        h = 260 - abs(i - n // 2) * 28
        x = 90 + i * 38
        pic.rect(x, 300 - h, x + 30, 300, SILVER if i % 2 else BRASS, r=12)
        pic.poly([(x + 4, 300 - h * 0.3), (x + 26, 300 - h * 0.3), (x + 15, 300 - h * 0.3 - 12)], BLACK, width=1)
    pic.rect(70, 296, 610, 340, DARKWOOD, r=6)


def accordion(pic, square=False):
    pic.shadow(100, 580, 336)
    left, right = (110, 190), (490, 570)
    corner = 4 if square else 16
    pic.rect(left[0], 80, left[1], 300, RED, r=corner)
    folds = 9
    for i in range(folds):
        x0 = left[1] + i * (right[0] - left[1]) / folds
        x1 = left[1] + (i + 1) * (right[0] - left[1]) / folds
        pic.poly([(x0, 90), ((x0 + x1) / 2, 80), (x1, 90), (x1, 290), ((x0 + x1) / 2, 300), (x0, 290)],
                 ((40, 40, 48), (14, 14, 18)), width=2)
    pic.rect(right[0], 80, right[1], 300, RED, r=corner)
    if square:
        for side in (left, right):
            for r in range(5):
                for c in range(3):
                    pic.dot(side[0] + 20 + c * 20, 110 + r * 38, 6, rgb(IVORY[0]))
    else:
        keys(pic, right[1] - 6, 90, right[1] + 30, 290, octaves=10)
        for r in range(6):
            for c in range(2):
                pic.dot(left[0] + 28 + c * 26, 110 + r * 30, 7, rgb(IVORY[0]))


def harmonica(pic):
    pic.shadow(90, 590, 300, 24)
    pic.rect(90, 140, 590, 250, SILVER, r=14)
    pic.rect(100, 178, 580, 214, BLACK, r=4)
    for i in range(10):
        pic.rect(112 + i * 47, 184, 140 + i * 47, 208, ((20, 20, 24), (5, 5, 8)), r=3, width=1)
    pic.shine(110, 148, 560, 160)


# Plucked strings ---------------------------------------------------------------

def figure_body(pic, cx, cy, scale, colours, waist=0.72):
    lower = (cx - 150 * scale, cy - 120 * scale, cx + 20 * scale, cy + 120 * scale)
    upper = (cx - 30 * scale, cy - 95 * scale, cx + 130 * scale, cy + 95 * scale)
    pic.ellipse(*lower, colours)
    pic.ellipse(*upper, colours)
    d = pic.d
    top, bottom = colours
    mid = tuple((top[i] + bottom[i]) // 2 for i in range(3)) + (255,)
    d.rectangle([*p(cx - 40 * scale, cy - 95 * scale * waist + 6), *p(cx + 30 * scale, cy + 95 * scale * waist - 6)],
                fill=mid)


def neck(pic, x0, y, x1, width=20, colours=DARKWOOD, frets=True, strings=6, head=True):
    pic.rect(x0, y - width / 2, x1, y + width / 2, colours, r=3)
    if frets:
        for i in range(1, 14):
            x = x0 + (x1 - x0) * (1 - 0.88 ** i) / (1 - 0.88 ** 14)
            pic.line([(x, y - width / 2), (x, y + width / 2)], (210, 210, 220, 255), width=1.5)
    if head:
        pic.poly([(x1, y - width / 2 - 4), (x1 + 60, y - width / 2 - 10), (x1 + 64, y + width / 2 + 10),
                  (x1, y + width / 2 + 4)], colours)
        for i in range(strings // 2):
            pic.dot(x1 + 16 + i * 16, y - width / 2 - 12, 5, rgb(SILVER[0]))
            pic.dot(x1 + 16 + i * 16, y + width / 2 + 12, 5, rgb(SILVER[0]))


def strings_over(pic, x0, x1, y, width, n=6, colour=(240, 240, 236, 255)):
    for i in range(n):
        yy = y - width / 2 + width * (i + 0.5) / n
        pic.line([(x0, yy), (x1, yy)], colour, width=1.2)


def acoustic(pic, colours=BLOND, steel=False, fholes=False, stars=False):
    pic.shadow(60, 620, 336)
    neck(pic, 300, 180, 560)
    figure_body(pic, 200, 190, 1.0, colours)
    if fholes:
        for x in (150, 250):
            pic.line([(x, 150), (x + 10, 190), (x, 230)], width=5)
    else:
        pic.ellipse(190, 150, 270, 230, ((40, 26, 16), (20, 12, 8)))
    if steel:
        pic.poly([(180, 230), (260, 226), (250, 270), (190, 268)], BLACK, width=2)
    pic.rect(90, 170, 110, 210, DARKWOOD, r=3, width=2)
    strings_over(pic, 100, 560, 180, 16)
    if stars:
        for (x, y, r) in ((420, 80, 14), (480, 50, 9), (520, 100, 11), (380, 40, 7)):
            star(pic, x, y, r)


def star(pic, x, y, r, colour=(255, 250, 200, 255)):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((x + rr * math.cos(a), y + rr * math.sin(a)))
    pic.d.polygon([p(*q) for q in pts], fill=colour)


def electric(pic, colours=RED, bass=False, pointy=False, fretless=False, amp=False, pick=False):
    if amp:
        pic.rect(480, 150, 650, 330, BLACK, r=8)
        pic.rect(495, 190, 635, 320, ((60, 56, 50), (30, 28, 24)), r=4, width=2)
        for i in range(5):
            pic.dot(505 + i * 28, 170, 6, rgb(SILVER[0]))
    pic.shadow(60, 560 if amp else 620, 330)
    length = 600 if bass else 540
    if amp:
        length -= 80
    neck(pic, 290, 180, length, width=18 if bass else 16, frets=not fretless, strings=4 if bass else 6)
    if pointy:
        pic.poly([(70, 120), (300, 160), (300, 200), (70, 260), (140, 190)], colours)
    else:
        pic.poly([(90, 130), (160, 110), (230, 150), (300, 120), (320, 160), (300, 230), (240, 250), (150, 260),
                  (80, 230), (70, 180)], colours)
    pic.poly([(150, 150), (250, 160), (260, 220), (160, 240), (120, 200)], IVORY, width=2)
    for x in ((180, 220) if bass else (170, 205, 240)):
        pic.rect(x, 164, x + 18, 196, BLACK, r=3, width=2)
    pic.rect(110, 170, 130, 192, SILVER, r=2, width=2)
    for i, x in enumerate((140, 165, 190)):
        pic.dot(x, 232, 6, rgb(SILVER[0]))
    strings_over(pic, 115, length, 180, 14, n=4 if bass else 6)
    if pick:
        pic.poly([(360, 250), (390, 250), (375, 280)], ORANGE, width=2)


def sitar(pic):
    pic.shadow(50, 640, 336)
    neck(pic, 220, 180, 600, width=26, colours=WOOD, strings=7, head=False)
    for i in range(16):
        pic.line([(240 + i * 22, 162), (240 + i * 22, 198)], rgb(BRASS[0]), width=2)
    pic.ellipse(50, 80, 250, 280, WOOD)
    pic.ellipse(90, 140, 210, 220, DARKWOOD, width=2)
    pic.ellipse(520, 110, 600, 170, WOOD)
    strings_over(pic, 80, 600, 180, 18, n=5)


def banjo(pic):
    pic.shadow(60, 620, 336)
    neck(pic, 280, 180, 560, width=16, strings=5)
    pic.ellipse(60, 60, 300, 300, SILVER)
    pic.ellipse(80, 80, 280, 280, IVORY, width=2)
    for i in range(20):
        a = i * math.pi / 10
        pic.dot(180 + 112 * math.cos(a), 180 + 112 * math.sin(a), 4, rgb(SILVER[1]))
    strings_over(pic, 120, 560, 180, 12, n=5)


def shamisen(pic):
    pic.shadow(100, 620, 336)
    neck(pic, 270, 180, 590, width=14, colours=BLACK, frets=False, strings=3)
    pic.rect(100, 90, 280, 270, BLACK, r=20)
    pic.rect(118, 108, 262, 252, IVORY, r=14, width=2)
    strings_over(pic, 140, 590, 180, 10, n=3)
    pic.poly([(360, 230), (430, 230), (450, 300), (340, 300)], BLOND)


def koto(pic):
    pic.shadow(40, 640, 330)
    pic.poly([(40, 240), (620, 120), (650, 160), (70, 290)], WOOD)
    for i in range(13):
        t = (i + 0.5) / 13
        a = (40 + 30 * t, 240 + 50 * t)
        b = (620 + 30 * t, 120 + 40 * t)
        pic.line([a, b], (245, 240, 225, 255), width=1.5)
        bx = 200 + i * 28
        by = a[1] + (b[1] - a[1]) * (bx - a[0]) / (b[0] - a[0])
        pic.poly([(bx - 7, by + 6), (bx + 7, by + 6), (bx, by - 10)], IVORY, width=1)


def kalimba(pic):
    pic.shadow(150, 530, 336)
    pic.rect(150, 90, 530, 310, WOOD, r=30)
    pic.ellipse(300, 220, 380, 290, DARKWOOD)
    pic.rect(170, 110, 510, 130, SILVER, r=3, width=2)
    for i in range(11):
        h = 130 - abs(i - 5) * 16
        x = 180 + i * 30
        pic.rect(x, 100, x + 14, 100 + h, SILVER, r=4, width=2)


def harp(pic):
    pic.shadow(160, 520, 340)
    pic.poly([(190, 320), (230, 320), (500, 60), (470, 40)], WOOD)
    pic.poly([(180, 40), (470, 40), (500, 70), (210, 80)], WOOD)
    pic.rect(170, 40, 200, 330, DARKWOOD, r=10)
    for i in range(14):
        x = 210 + i * 19
        y1 = 320 - (x - 210) * 0.95
        pic.line([(x, 80 + i * 0.5), (x, y1)], (250, 246, 230, 255) if i % 7 else (220, 60, 60, 255), width=1.5)


# Bowed strings ---------------------------------------------------------------

def violin(pic, scale=1.0, colours=WOOD, bow=True, cx=260, cy=185, rustic=False):
    s = scale
    pic.shadow(cx - 200 * s, cx + 360 * s, 336 if s <= 1 else 345)
    neck(pic, cx + 110 * s, cy, cx + 330 * s, width=16 * s, colours=BLACK, frets=False, strings=4, head=False)
    pic.ellipse(cx + 320 * s, cy - 18 * s, cx + 356 * s, cy + 18 * s, DARKWOOD)
    pic.ellipse(cx - 200 * s, cy - 105 * s, cx - 20 * s, cy + 105 * s, colours)
    pic.ellipse(cx - 10 * s, cy - 90 * s, cx + 130 * s, cy + 90 * s, colours)
    pic.ellipse(cx - 60 * s, cy - 70 * s, cx + 20 * s, cy + 70 * s, colours, width=0)
    for dx in (-80, 20):
        pic.line([(cx + dx * s, cy - 40 * s), (cx + (dx + 8) * s, cy), (cx + dx * s, cy + 40 * s)], width=4 * s)
    pic.rect(cx - 40 * s, cy - 10 * s, cx - 30 * s, cy + 10 * s, BLOND, r=1, width=2)
    strings_over(pic, cx - 170 * s, cx + 320 * s, cy, 12 * s, n=4)
    if rustic:
        pic.line([(cx - 150 * s, cy - 60 * s), (cx - 120 * s, cy - 40 * s)], (90, 50, 20, 255), width=3)
    if bow:
        pic.line([(cx - 240 * s, 320), (cx + 260 * s, 40)], (90, 50, 20, 255), width=5)
        pic.line([(cx - 236 * s, 328), (cx + 264 * s, 48)], (250, 246, 230, 255), width=2)


def upright_bass(pic, scale=1.12, bow=False):
    violin(pic, scale=scale, colours=DARKWOOD, bow=bow, cx=248, cy=190)


def ensemble(pic, colours=WOOD, glow=None):
    if glow:
        glow_disc(pic, 340, 185, 220, glow)
    for k, (cx, cy, s) in enumerate(((170, 120, 0.55), (330, 200, 0.55), (480, 120, 0.55))):
        violin(pic, scale=s, colours=colours, bow=False, cx=cx, cy=cy)
    pic.line([(60, 330), (620, 250)], (90, 50, 20, 255), width=5)


def glow_disc(pic, x, y, r, colours):
    g = Image.new("RGBA", pic.img.size, (0, 0, 0, 0))
    ImageDraw.Draw(g).ellipse([*p(x - r, y - r), *p(x + r, y + r)], fill=rgb(colours[1])[:3] + (120,))
    g = g.filter(ImageFilter.GaussianBlur(30 * S))
    pic.img.alpha_composite(g)


def tremolo(pic):
    violin(pic)
    for k in range(3):
        wave(pic, "sine", 60, 60 + k * 16, 220, (255, 230, 150, 255), amp=6)


def pizzicato(pic):
    violin(pic, bow=False)
    for (x, y) in ((80, 70), (140, 50), (200, 80)):
        note(pic, x, y)


def note(pic, x, y, colour=(255, 240, 180, 255)):
    pic.d.ellipse([*p(x - 12, y - 8), *p(x + 12, y + 8)], fill=colour)
    pic.line([(x + 11, y), (x + 11, y - 50)], colour, width=3)
    pic.line([(x + 11, y - 50), (x + 26, y - 36)], colour, width=3)


def timpani(pic, x=340, size=1.0):
    pic.shadow(x - 170 * size, x + 170 * size, 336)
    for dx in (-110, 0, 110):
        pic.line([(x + dx * size, 260), (x + dx * 1.2 * size, 330)], width=6)
    pic.poly([(x - 160 * size, 130), (x + 160 * size, 130), (x + 120 * size, 250), (x, 285),
              (x - 120 * size, 250)], ((236, 170, 110), (150, 80, 40)))
    pic.ellipse(x - 165 * size, 100, x + 165 * size, 160, IVORY)
    pic.line([(x + 140 * size, 40), (x + 40 * size, 110)], (90, 50, 20, 255), width=5)
    pic.ellipse(x + 130 * size, 26, x + 160 * size, 56, IVORY, width=2)


# Voices and hits -------------------------------------------------------------

def singers(pic, colours=VIOLET, count=5, glow=None):
    if glow:
        glow_disc(pic, 340, 200, 220, glow)
    pic.shadow(80, 600, 340)
    for i in range(count):
        x = 120 + i * (440 / max(count - 1, 1))
        y = 140 + (i % 2) * 30
        pic.poly([(x - 50, 340), (x - 34, y + 50), (x + 34, y + 50), (x + 50, 340)], colours)
        pic.ellipse(x - 30, y - 20, x + 30, y + 44, ((250, 214, 180), (210, 160, 120)))
        pic.ellipse(x - 8, y + 18, x + 8, y + 34, ((90, 30, 40), (60, 20, 30)), width=1)
    for (x, y) in ((200, 70), (460, 60)):
        note(pic, x, y)


def microphone(pic):
    glow_disc(pic, 340, 180, 200, NEON)
    pic.shadow(200, 480, 340)
    pic.line([(340, 250), (340, 320)], width=8)
    pic.rect(260, 316, 420, 332, BLACK, r=6)
    pic.rect(310, 170, 370, 260, BLACK, r=14)
    pic.ellipse(290, 60, 390, 190, SILVER)
    for y in range(80, 180, 14):
        pic.line([(300, y), (380, y)], (120, 130, 140, 255), width=1.5)
    wave(pic, "sine", 420, 120, 620, rgb(NEON[0]), amp=22)
    wave(pic, "sine", 60, 120, 260, rgb(NEON[0]), amp=22)


def hit(pic):
    pts = []
    for i in range(24):
        a = i * math.pi / 12
        r = 170 if i % 2 == 0 else 80
        pts.append((340 + r * math.cos(a), 185 + r * 0.9 * math.sin(a)))
    pic.poly(pts, ORANGE)
    pic.poly([(340 + 0.55 * (x - 340), 185 + 0.55 * (y - 185)) for x, y in pts], ((255, 246, 190), (255, 190, 80)),
             width=2)
    for (x, y) in ((120, 60), (560, 300), (580, 70)):
        note(pic, x, y)


# Brass -------------------------------------------------------------------------

def flare(pic, x, y, length, mouth, colours=BRASS, direction=1):
    x1 = x + direction * length
    pic.poly([(x, y - 10), (x1 - direction * 30, y - mouth * 0.4), (x1, y - mouth), (x1, y + mouth),
              (x1 - direction * 30, y + mouth * 0.4), (x, y + 10)], colours)
    pic.ellipse(x1 - 14, y - mouth, x1 + 14, y + mouth, colours)


def trumpet(pic, colours=BRASS, mute=False, y=190, x0=70):
    pic.shadow(x0 + 20, x0 + 560, 330)
    pic.rect(x0, y - 8, x0 + 360, y + 8, colours, r=6)
    pic.rect(x0 + 120, y + 30, x0 + 330, y + 46, colours, r=8)
    pic.line([(x0 + 330, y + 8), (x0 + 350, y + 20), (x0 + 330, y + 38)], rgb(colours[1]), width=10)
    for i in range(3):
        pic.rect(x0 + 180 + i * 36, y - 40, x0 + 204 + i * 36, y + 60, colours, r=6)
        pic.rect(x0 + 184 + i * 36, y - 60, x0 + 200 + i * 36, y - 40, SILVER, r=4, width=2)
    pic.rect(x0 - 20, y - 6, x0 + 10, y + 6, SILVER, r=3, width=2)
    flare(pic, x0 + 360, y, 180, 70, colours)
    if mute:
        pic.poly([(x0 + 500, y - 40), (x0 + 580, y - 20), (x0 + 580, y + 20), (x0 + 500, y + 40)], BLACK)


def trombone(pic, x0=60, y=150):
    pic.shadow(x0 + 10, x0 + 590, 330)
    pic.rect(x0, y + 50, x0 + 480, y + 64, BRASS, r=6)
    pic.rect(x0, y + 110, x0 + 480, y + 124, BRASS, r=6)
    pic.line([(x0 + 480, y + 57), (x0 + 520, y + 85), (x0 + 480, y + 117)], rgb(BRASS[1]), width=12)
    pic.rect(x0 + 40, y - 4, x0 + 300, y + 8, BRASS, r=6)
    pic.line([(x0 + 40, y + 2), (x0 + 20, y + 30), (x0 + 40, y + 57)], rgb(BRASS[1]), width=10)
    flare(pic, x0 + 300, y + 2, 220, 80)


def tuba(pic):
    pic.shadow(150, 520, 340)
    pic.ellipse(170, 120, 460, 330, BRASS)
    pic.ellipse(230, 180, 400, 290, ((255, 240, 190), (230, 190, 90)), width=2)
    pic.poly([(330, 140), (380, 20), (560, 20), (440, 150)], BRASS)
    pic.ellipse(380, 0, 560, 44, BRASS)
    for i in range(4):
        pic.rect(220 + i * 30, 150, 240 + i * 30, 230, SILVER, r=6)
    pic.rect(120, 240, 200, 254, SILVER, r=4, width=2)


def horn(pic):
    pic.shadow(110, 560, 336)
    pic.ellipse(130, 60, 400, 320, BRASS, width=4)
    ring = Image.new("L", pic.img.size, 0)
    ImageDraw.Draw(ring).ellipse([*p(176, 106), *p(354, 274)], fill=255)
    clear = Image.new("RGBA", pic.img.size, (0, 0, 0, 0))
    pic.img.paste(clear, (0, 0), ring)
    pic.d.ellipse([*p(176, 106), *p(354, 274)], outline=INK, width=3 * S)
    for i in range(3):
        pic.rect(250 + i * 26, 180, 268 + i * 26, 230, SILVER, r=5)
    flare(pic, 360, 250, 200, 80)


def brass_section(pic):
    trombone(pic, x0=80, y=170)
    trumpet(pic, y=110, x0=40)


def saxophone(pic, scale=1.0, straight=False):
    if straight:
        pic.shadow(80, 600, 330)
        pic.poly([(80, 120), (100, 100), (520, 230), (500, 260)], BRASS)
        flare(pic, 500, 245, 90, 50)
        for i in range(7):
            pic.dot(160 + i * 50, 136 + i * 15, 9, rgb(SILVER[0]))
        return
    s = scale
    pic.shadow(160, 520, 340)
    body = [(300, 40), (330, 40), (350, 240), (360, 290), (420, 300), (460, 220), (500, 200), (520, 230),
            (470, 330), (360, 340), (310, 290), (300, 240)]
    cx, cy = 380, 190
    body = [(cx + (x - cx) * s, cy + (y - cy) * s) for x, y in body]
    pic.poly(body, BRASS)
    pic.ellipse(cx + (470 - cx) * s, cy + (190 - cy) * s, cx + (540 - cx) * s, cy + (240 - cy) * s, BRASS)
    pic.line([(cx + (300 - cx) * s, cy + (40 - cy) * s), (cx + (230 - cx) * s, cy + (20 - cy) * s)], BLACK[1] + (255,),
             width=8)
    for i in range(7):
        pic.dot(cx + (330 - cx) * s, cy + (70 + i * 30 - cy) * s, 10 * s, rgb(SILVER[0]))
        pic.dot(cx + (330 - cx) * s, cy + (70 + i * 30 - cy) * s, 6 * s, rgb(BRASS[1]))


def woodwind(pic, colours=BLACK, length=480, bell_size=28, bulb=False, holes=8, keys_colour=SILVER, x0=90,
             y0=300, angle=-20, width=22):
    a = math.radians(angle)
    dx, dy = math.cos(a), math.sin(a)
    nx, ny = -dy, dx
    x1, y1 = x0 + dx * length, y0 + dy * length
    pic.shadow(x0, x1, 336)
    hw = width / 2
    pic.poly([(x0 + nx * hw, y0 + ny * hw), (x1 + nx * hw, y1 + ny * hw), (x1 - nx * hw, y1 - ny * hw),
              (x0 - nx * hw, y0 - ny * hw)], colours)
    if bulb:
        pic.ellipse(x0 - 30, y0 - 30, x0 + 30, y0 + 30, colours)
    if bell_size:
        pic.poly([(x0 + nx * hw, y0 + ny * hw), (x0 - dx * 50 + nx * bell_size, y0 - dy * 50 + ny * bell_size),
                  (x0 - dx * 50 - nx * bell_size, y0 - dy * 50 - ny * bell_size), (x0 - nx * hw, y0 - ny * hw)],
                 colours)
    for i in range(holes):
        t = 0.15 + 0.6 * i / max(holes - 1, 1)
        pic.dot(x0 + dx * length * t, y0 + dy * length * t, 6, rgb(keys_colour[0]))
    return (x1, y1, dx, dy)


def oboe(pic, english=False):
    x1, y1, dx, dy = woodwind(pic, bulb=english, bell_size=0 if english else 24)
    pic.line([(x1, y1), (x1 + dx * 40, y1 + dy * 40)], rgb(BLOND[0]), width=5)


def clarinet(pic):
    x1, y1, dx, dy = woodwind(pic, bell_size=40, width=26)
    pic.poly([(x1 - 12, y1 + 6), (x1 + dx * 50, y1 + dy * 50), (x1 + 12, y1 - 6)], BLACK)


def bassoon(pic):
    woodwind(pic, colours=DARKWOOD, length=300, width=40, bell_size=0, x0=240, y0=340, angle=-75, holes=6,
             keys_colour=SILVER)
    pic.line([(300, 60), (360, 40), (420, 90)], rgb(SILVER[1]), width=5)


def flute(pic, piccolo=False):
    length = 330 if piccolo else 560
    x0 = 170 if piccolo else 60
    x1, y1, dx, dy = woodwind(pic, colours=SILVER, length=length, bell_size=0, x0=x0, y0=230, angle=-12,
                              holes=6 if piccolo else 9, keys_colour=BRASS, width=16 if piccolo else 20)
    pic.dot(x1 - dx * 40, y1 - dy * 40, 6)


def recorder(pic):
    x1, y1, dx, dy = woodwind(pic, colours=BLOND, length=440, bell_size=26, x0=130, y0=300, angle=-28, holes=7,
                              keys_colour=DARKWOOD, width=28)
    pic.poly([(x1 - 14, y1 + 10), (x1 + dx * 50 - 6, y1 + dy * 50 + 8), (x1 + dx * 50 + 6, y1 + dy * 50 - 8),
              (x1 + 14, y1 - 10)], IVORY)


def shakuhachi(pic):
    x1, y1, dx, dy = woodwind(pic, colours=BAMBOO, length=470, bell_size=0, x0=110, y0=300, angle=-26, holes=5,
                              keys_colour=DARKWOOD, width=34)
    for t in (0.25, 0.5, 0.75):
        x, y = 110 + dx * 470 * t, 300 + dy * 470 * t
        pic.line([(x - 17 * -dy, y - 17 * dx), (x + 17 * -dy, y + 17 * dx)], rgb(BAMBOO[1]), width=4)


def whistle(pic):
    x1, y1, dx, dy = woodwind(pic, colours=SILVER, length=380, bell_size=0, x0=150, y0=270, angle=-22, holes=6,
                              keys_colour=BLACK, width=22)
    pic.poly([(x1 - 10, y1 + 12), (x1 + dx * 70, y1 + dy * 70 + 10), (x1 + dx * 70, y1 + dy * 70 - 12),
              (x1 + 10, y1 - 12)], RED)


def pan_flute(pic):
    pic.shadow(120, 560, 336)
    for i in range(10):
        x = 130 + i * 42
        pic.rect(x, 60, x + 34, 300 - i * 18, BAMBOO, r=10)
        pic.ellipse(x + 6, 64, x + 28, 80, ((60, 40, 20), (40, 26, 12)), width=1)
    pic.rect(120, 140, 560, 160, ((200, 60, 50), (130, 30, 30)), r=4, width=2)


def bottle(pic):
    pic.shadow(220, 460, 340)
    pic.poly([(300, 40), (380, 40), (380, 120), (450, 200), (450, 330), (230, 330), (230, 200), (300, 120)], GREEN)
    pic.shine(250, 200, 270, 310)
    for k in range(3):
        pic.line([(200 + k * 20, 20 + k * 10), (300, 40 + k * 4)], (220, 240, 255, 255), width=3)


def ocarina(pic):
    pic.shadow(140, 540, 330)
    pic.ellipse(140, 100, 520, 300, ((222, 150, 110), (150, 84, 52)))
    pic.poly([(470, 160), (600, 170), (600, 210), (470, 230)], ((222, 150, 110), (150, 84, 52)))
    for (x, y, r) in ((230, 160, 14), (290, 140, 14), (350, 140, 14), (410, 160, 14), (260, 230, 11),
                      (380, 230, 11)):
        pic.dot(x, y, r, (60, 30, 20, 255))


# Synths and effects ------------------------------------------------------------

def synth(pic, colours, kind):
    glow_disc(pic, 340, 110, 200, colours)
    slab(pic, body=BLACK, stand=False, accent=colours, knobs=8)
    wave(pic, kind, 140, 80, 540, rgb(colours[0]), amp=40)


def pad(pic):
    glow_disc(pic, 340, 120, 240, VIOLET)
    for k, c in enumerate((VIOLET, BLUE, NEON)):
        wave(pic, "sine", 80, 60 + k * 30, 600, rgb(c[0]), amp=18 + k * 6)
    slab(pic, body=BLACK, stand=False, accent=VIOLET, knobs=8)


def cosmos(pic):
    glow_disc(pic, 340, 185, 200, BLUE)
    pic.ellipse(230, 90, 450, 290, ((120, 150, 255), (40, 40, 140)))
    pic.d.arc([*p(150, 150), *p(530, 230)], 200, 340, fill=(255, 220, 160, 255), width=6 * S)
    for (x, y, r) in ((110, 70, 16), (560, 90, 12), (600, 280, 18), (90, 300, 10), (480, 320, 8)):
        star(pic, x, y, r)


# Percussion --------------------------------------------------------------------

def agogo(pic):
    pic.shadow(140, 560, 330)
    pic.line([(200, 300), (340, 330), (480, 300)], width=8)
    for (x, top, s) in ((220, 60, 1.0), (460, 100, 0.8)):
        pic.poly([(x - 20 * s, top), (x + 20 * s, top), (x + 70 * s, 300), (x - 70 * s, 300)], SILVER)
        pic.ellipse(x - 70 * s, 285, x + 70 * s, 315, SILVER)
    pic.line([(560, 60), (420, 200)], (120, 80, 40, 255), width=6)


def steel_drum(pic):
    pic.shadow(110, 570, 340)
    for x in (170, 510):
        pic.line([(x, 250), (x, 335)], width=8)
    pic.rect(120, 180, 560, 260, SILVER, r=30)
    pic.ellipse(120, 80, 560, 250, SILVER)
    pic.ellipse(140, 96, 540, 234, ((200, 206, 216), (160, 168, 180)), width=2)
    for (x, y) in ((240, 140), (340, 120), (440, 140), (280, 195), (400, 195), (340, 165)):
        pic.ellipse(x - 34, y - 18, x + 34, y + 18, ((226, 230, 238), (170, 178, 190)), width=2)


def woodblock(pic):
    pic.shadow(140, 540, 320)
    pic.rect(150, 140, 530, 280, ((212, 90, 60), (130, 40, 28)), r=40)
    pic.rect(190, 196, 490, 212, ((40, 20, 16), (20, 10, 8)), r=6, width=2)
    pic.line([(420, 40), (560, 140)], (150, 100, 50, 255), width=8)


def drum(pic, x, y, w, h, shell, head=IVORY, legs=False):
    pic.rect(x - w / 2, y, x + w / 2, y + h, shell, r=8)
    pic.ellipse(x - w / 2, y - h * 0.18, x + w / 2, y + h * 0.18, head)
    for i in range(5):
        lx = x - w / 2 + w * (i + 0.5) / 5
        pic.line([(lx, y + 8), (lx, y + h - 8)], rgb(SILVER[0]), width=2)
    if legs:
        pic.line([(x - w / 3, y + h), (x - w / 2, 335)], width=5)
        pic.line([(x + w / 3, y + h), (x + w / 2, 335)], width=5)


def taiko(pic):
    pic.shadow(130, 550, 340)
    pic.line([(180, 330), (260, 230)], width=8)
    pic.line([(500, 330), (420, 230)], width=8)
    pic.ellipse(170, 70, 510, 310, ((170, 90, 50), (90, 40, 20)))
    pic.ellipse(230, 90, 450, 290, IVORY)
    for i in range(16):
        a = i * math.pi / 8
        pic.dot(340 + 118 * math.cos(a), 190 + 108 * math.sin(a), 5, rgb(BLACK[0]))
    for (a, b) in (((470, 30), (380, 150)), ((560, 60), (430, 160))):
        pic.line([a, b], rgb(BLOND[1]), width=9)


def melodic_tom(pic):
    pic.shadow(150, 530, 340)
    drum(pic, 340, 110, 300, 160, BLUE, legs=True)
    for (a, b) in (((500, 30), (400, 96)), ((560, 60), (430, 110))):
        pic.line([a, b], rgb(BLOND[1]), width=6)


def synth_drum(pic):
    glow_disc(pic, 340, 190, 200, NEON)
    pic.shadow(160, 520, 340)
    pts = [(340 + 170 * math.cos(math.pi / 6 + i * math.pi / 3), 190 + 130 * math.sin(math.pi / 6 + i * math.pi / 3))
           for i in range(6)]
    pic.poly(pts, BLACK)
    pic.poly([(340 + 0.7 * (x - 340), 190 + 0.7 * (y - 190)) for x, y in pts], NEON, width=2)
    pic.line([(540, 40), (400, 170)], rgb(SILVER[1]), width=6)


def cymbal(pic, x, y, r, colours=BRASS, tilt=0.22):
    pic.ellipse(x - r, y - r * tilt, x + r, y + r * tilt, colours)
    pic.ellipse(x - r * 0.16, y - r * tilt * 0.35 - 4, x + r * 0.16, y + r * tilt * 0.35 - 4, colours, width=2)


def reverse_cymbal(pic):
    pic.shadow(150, 530, 330)
    pic.line([(340, 200), (340, 330)], width=6)
    cymbal(pic, 340, 190, 200)
    pic.line([(560, 80), (420, 80)], (255, 240, 200, 255), width=8)
    pic.poly([(420, 60), (380, 80), (420, 100)], ((255, 240, 200), (255, 240, 200)), width=1)
    pic.line([(120, 80), (260, 80)], (255, 240, 200, 255), width=8)
    pic.poly([(260, 60), (300, 80), (260, 100)], ((255, 240, 200), (255, 240, 200)), width=1)


def bagpipe(pic):
    pic.shadow(150, 540, 340)
    for (x0, y0, x1, y1) in ((300, 150, 250, 20), (350, 140, 360, 10), (400, 150, 470, 30)):
        pic.line([(x0, y0), (x1, y1)], rgb(BLACK[0]), width=14)
        pic.ellipse(x1 - 16, y1 - 10, x1 + 16, y1 + 10, IVORY, width=2)
    pic.ellipse(200, 120, 480, 300, ((180, 40, 60), (100, 20, 40)))
    for i in range(5):
        pic.line([(220 + i * 55, 130), (250 + i * 45, 290)], (40, 80, 60, 255), width=4)
    pic.line([(300, 290), (270, 350)], rgb(BLACK[0]), width=14)
    pic.line([(470, 180), (600, 140)], rgb(BLACK[0]), width=8)


def shanai(pic):
    x1, y1, dx, dy = woodwind(pic, colours=WOOD, length=380, bell_size=60, x0=170, y0=290, angle=-28, holes=7,
                              keys_colour=DARKWOOD, width=24)
    pic.line([(x1, y1), (x1 + dx * 40, y1 + dy * 40)], rgb(BLOND[0]), width=6)


# Drum kits -------------------------------------------------------------------------

def drum_kit(pic, shell=BLUE, cymbals=BRASS, big=False, small=False, brushes=False, room=False):
    if room:
        pic.poly([(20, 30), (660, 30), (600, 90), (80, 90)], ((120, 90, 60), (90, 64, 40)), width=2)
        pic.poly([(80, 90), (600, 90), (600, 300), (80, 300)], ((160, 120, 80), (120, 90, 60)), width=2)
    pic.shadow(60, 620, 340)
    k = 0.85 if small else 1.0
    for (x, y, r) in ((130, 90, 90 if big else 70), (560, 70, 100 if big else 80)):
        pic.line([(x, y), (x + (10 if x < 300 else -10), 335)], width=4)
        cymbal(pic, x, y, r * k, cymbals)
    pic.line([(610, 170), (620, 335)], width=4)
    cymbal(pic, 610, 170, 46, cymbals)
    cymbal(pic, 610, 184, 46, cymbals)
    drum(pic, 250, 130, 110 * k, 70 * k, shell)
    drum(pic, 420, 130, 120 * k, 76 * k, shell)
    drum(pic, 520, 220, 130 * k, 100 * k, shell, legs=True)
    drum(pic, 170, 220, 120 * k, 60 * k, SILVER, legs=True)
    size = 210 * k * (1.12 if big else 1.0)
    pic.ellipse(340 - size / 2, 320 - size, 340 + size / 2, 330, shell)
    pic.ellipse(340 - size / 2 + 18, 320 - size + 18, 340 + size / 2 - 18, 330 - 18, IVORY)
    pic.ellipse(300, 230, 380, 290, shell, width=2)
    if brushes:
        for (a, b) in (((80, 300), (200, 200)), ((110, 320), (220, 214))):
            pic.line([a, b], rgb(BLACK[0]), width=6)
            for j in range(7):
                pic.line([b, (b[0] + 30 + j * 4, b[1] - 40 + j * 6)], rgb(SILVER[0]), width=1.5)


def pads(pic):
    glow_disc(pic, 340, 200, 220, NEON)
    pic.shadow(80, 600, 340)
    for (x, y, r) in ((200, 120, 60), (340, 100, 60), (480, 120, 60), (170, 240, 66), (510, 240, 66)):
        pts = [(x + r * math.cos(i * math.pi / 3), y + r * 0.8 * math.sin(i * math.pi / 3)) for i in range(6)]
        pic.poly(pts, BLACK)
        pic.poly([(x + 0.7 * (a - x), y + 0.7 * (b - y)) for a, b in pts], NEON, width=2)
    pic.ellipse(260, 200, 420, 330, BLACK)
    pic.ellipse(290, 226, 390, 306, NEON, width=2)


def drum_machine(pic):
    pic.shadow(60, 620, 330)
    pic.rect(60, 90, 620, 300, ((220, 220, 210), (150, 150, 140)), r=12)
    pic.rect(80, 110, 600, 170, BLACK, r=6)
    for i in range(10):
        pic.dot(110 + i * 52, 140, 12, rgb(ORANGE[0] if i % 3 == 0 else (240, 240, 240)))
    colours = [RED, ORANGE, (( 250, 230, 120), (200, 170, 40)), IVORY]
    for i in range(16):
        pic.rect(84 + i * 32, 220, 108 + i * 32, 270, colours[i // 4], r=3, width=2)
        pic.dot(96 + i * 32, 206, 4, (255, 70, 40, 255) if i % 4 == 0 else (80, 20, 20, 255))


def orchestra_kit(pic):
    timpani(pic, x=220, size=0.6)
    timpani(pic, x=460, size=0.65)
    pic.line([(600, 40), (600, 330)], width=5)
    pic.ellipse(530, 40, 670, 180, BRASS)
    pic.ellipse(585, 95, 615, 125, BRASS, width=2)


def sfx_kit(pic):
    glow_disc(pic, 340, 190, 220, ORANGE)
    pic.shadow(200, 480, 340)
    pic.rect(220, 70, 460, 330, BLACK, r=14)
    pic.ellipse(260, 170, 420, 320, ((90, 90, 100), (30, 30, 36)))
    pic.ellipse(310, 220, 370, 280, SILVER)
    pic.ellipse(300, 90, 380, 160, ((90, 90, 100), (30, 30, 36)))
    for side in (-1, 1):
        pic.poly([(340 + side * 150, 60), (340 + side * 210, 120), (340 + side * 170, 130), (340 + side * 230, 200),
                  (340 + side * 160, 140), (340 + side * 200, 130)], ((255, 240, 120), (255, 180, 30)), width=2)


def unique_kit(pic):
    glow_disc(pic, 340, 190, 240, BRASS)
    drum_kit(pic, shell=((255, 214, 110), (170, 110, 30)), cymbals=SILVER)
    for (x, y, r) in ((60, 40, 18), (620, 300, 16), (330, 30, 14)):
        star(pic, x, y, r)


# The programs ------------------------------------------------------------------------

PROGRAMS = {
    0: lambda c: grand(c), 1: lambda c: grand(c, body=((250, 250, 250), (170, 170, 178)),
                                              lid=((250, 250, 250), (170, 170, 178))),
    2: lambda c: grand(c, body=RED, lid=RED), 3: lambda c: upright(c),
    4: lambda c: slab(c, body=RED), 5: lambda c: slab(c, body=((240, 240, 236), (170, 170, 164))),
    6: lambda c: grand(c, body=DARKWOOD, lid=RED, angular=True), 7: lambda c: slab(c, body=WOOD, stand=False),
    8: lambda c: upright(c, body=BLOND, tall=False), 9: lambda c: bars(c, SILVER),
    10: music_box, 11: lambda c: bars(c, SILVER, tubes=SILVER), 12: lambda c: bars(c, WOOD, tubes=BRASS),
    13: lambda c: bars(c, BLOND), 14: tubular, 15: dulcimer,
    16: lambda c: console(c), 17: lambda c: console(c, body=BLOND),
    18: lambda c: console(c, body=RED, speaker=True), 19: pipes, 20: lambda c: upright(c, body=DARKWOOD),
    21: lambda c: accordion(c), 22: harmonica, 23: lambda c: accordion(c, square=True),
    24: lambda c: acoustic(c), 25: lambda c: acoustic(c, colours=WOOD, steel=True),
    26: lambda c: acoustic(c, colours=ORANGE, fholes=True), 27: lambda c: electric(c, BLUE),
    28: lambda c: electric(c, BLACK), 29: lambda c: electric(c, RED, amp=True),
    30: lambda c: electric(c, ((90, 90, 100), (20, 20, 24)), pointy=True, amp=True),
    31: lambda c: acoustic(c, stars=True),
    32: lambda c: upright_bass(c), 33: lambda c: electric(c, ORANGE, bass=True),
    34: lambda c: electric(c, BLUE, bass=True, pick=True), 35: lambda c: electric(c, WOOD, bass=True, fretless=True),
    36: lambda c: electric(c, GREEN, bass=True), 37: lambda c: electric(c, VIOLET, bass=True),
    38: lambda c: synth(c, GREEN, "saw"), 39: lambda c: synth(c, ORANGE, "square"),
    40: lambda c: violin(c), 41: lambda c: violin(c, scale=1.08, colours=DARKWOOD),
    42: lambda c: violin(c, scale=1.1, colours=ORANGE, cx=250), 43: lambda c: upright_bass(c, bow=True),
    44: tremolo, 45: pizzicato, 46: harp, 47: lambda c: timpani(c),
    48: lambda c: ensemble(c), 49: lambda c: ensemble(c, colours=DARKWOOD),
    50: lambda c: ensemble(c, colours=BLUE, glow=NEON), 51: lambda c: ensemble(c, colours=VIOLET, glow=VIOLET),
    52: lambda c: singers(c), 54: microphone, 55: hit,
    56: lambda c: trumpet(c), 57: lambda c: trombone(c), 58: tuba, 59: lambda c: trumpet(c, mute=True),
    60: horn, 61: brass_section, 62: lambda c: (glow_disc(c, 340, 190, 220, NEON), trumpet(c, colours=NEON)),
    63: lambda c: (glow_disc(c, 340, 190, 220, VIOLET), trumpet(c, colours=VIOLET)),
    64: lambda c: saxophone(c, straight=True), 65: lambda c: saxophone(c, 0.85), 66: lambda c: saxophone(c, 1.0),
    67: lambda c: saxophone(c, 1.12),
    68: lambda c: oboe(c), 69: lambda c: oboe(c, english=True), 70: bassoon, 71: clarinet,
    72: lambda c: flute(c, piccolo=True), 73: lambda c: flute(c), 74: recorder, 75: pan_flute,
    76: bottle, 77: shakuhachi, 78: whistle, 79: ocarina,
    80: lambda c: synth(c, NEON, "square"), 88: pad, 95: cosmos,
    104: sitar, 105: banjo, 106: shamisen, 107: koto, 108: kalimba, 109: bagpipe,
    110: lambda c: violin(c, colours=((210, 120, 60), (120, 60, 24)), rustic=True), 111: shanai,
    112: lambda c: bell(c, SILVER, size=0.8), 113: agogo, 114: steel_drum, 115: woodblock, 116: taiko,
    117: melodic_tom, 118: synth_drum, 119: reverse_cymbal,
}

KITS = {
    "D000": lambda c: drum_kit(c), "D008": lambda c: drum_kit(c, shell=WOOD, room=True),
    "D016": lambda c: drum_kit(c, shell=RED, big=True), "D024": pads, "D025": drum_machine,
    "D032": lambda c: drum_kit(c, shell=((240, 240, 236), (170, 170, 164)), small=True),
    "D040": lambda c: drum_kit(c, shell=GREEN, small=True, brushes=True), "D048": orchestra_kit,
    "D056": sfx_kit, "DUNIQUE": unique_kit,
}


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for old in OUT.glob("*.png"):
        old.unlink()
    for program, draw in PROGRAMS.items():
        pic = Pic()
        draw(pic)
        pic.save(f"{program:03d}.png")
    for name, draw in KITS.items():
        pic = Pic()
        draw(pic)
        pic.save(f"{name}.png")
    print(f"{len(PROGRAMS) + len(KITS)} pictures in {OUT}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
