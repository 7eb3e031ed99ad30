"""Guitars, basses, the violin family, harp and plucked folk instruments."""

import math

from canvas import (BLACK, BRASS, BRASS_DARK, IVORY, RED, ROSEWOOD, SILVER, SILVER_DARK, SILVER_LIGHT,
                    SPRUCE, WOOD, WOOD_DARK, WOOD_LIGHT, mix)

GUITAR_TILT = 58


def neck(c, cx, top, bottom, width, board=ROSEWOOD, frets=18, fret=SILVER, strings=6, dots=True):
    c.rect(cx - width / 2, top, cx + width / 2, bottom, board)
    span = bottom - top
    for i in range(1, frets + 1):
        y = bottom - span * (1 - 0.945 ** i) / (1 - 0.945 ** frets)
        c.line([(cx - width / 2, y), (cx + width / 2, y)], fret, 1.5)
        if dots and i in (3, 5, 7, 9, 12, 15):
            c.circle(cx, y + span * 0.02, 3.5, IVORY)
    for s in range(strings):
        x = cx - width / 2 + width * (s + 0.5) / strings
        c.line([(x, top - 10), (x, bottom + 200)], SILVER_LIGHT, 1)


def headstock(c, cx, top, width, colour, tuners, slotted=False, side=False):
    """The head above the nut at y = top, with `tuners` pegs."""
    c.poly([(cx - width * 0.7, top), (cx + width * 0.7, top), (cx + width * 0.85, top - 110),
            (cx - width * 0.85, top - 110)], colour)
    c.rect(cx - width / 2 - 2, top - 6, cx + width / 2 + 2, top + 2, IVORY)
    if slotted:
        for x in (cx - width * 0.28, cx + width * 0.28):
            c.rect(x - 7, top - 96, x + 7, top - 18, BLACK, radius=6)
    per_side = (tuners + 1) // 2
    for i in range(tuners):
        left = side or i < per_side
        k = i if (side or i < per_side) else i - per_side
        y = top - 20 - k * (80 / max(1, per_side - 1 if not side else tuners - 1))
        x = cx + (width * 0.85 + 10) * (-1 if left and not side else 1)
        c.ell(x + (-10 if left and not side else 10), y, 12, 7, SILVER)


def acoustic(c, top_wood=SPRUCE, back=WOOD, hole=True, pickguard=None, slotted=False, scale=1.0, dread=False):
    with c.turned(GUITAR_TILT) as g:
        widths = [(0.0, 72), (0.18, 100), (0.42, 76), (0.72, 130 if dread else 122), (0.92, 110), (1.0, 60)]
        g.profile(500, 270, 360, [(t, w * 1.08) for t, w in widths], back)
        g.profile(500, 276, 348, widths, top_wood)
        if pickguard:
            g.ell(545, 470, 34, 52, pickguard)
        if hole:
            g.circle(500, 430, 40, WOOD_DARK)
            g.circle(500, 430, 30, BLACK)
        g.rect(456, 560, 544, 578, ROSEWOOD, radius=6)
        neck(g, 500, 20, 420, 44, frets=14)
        headstock(g, 500, 20, 44, ROSEWOOD if not slotted else WOOD_DARK, 6, slotted)
        for s in range(6):
            g.circle(470 + s * 12, 570, 2.5, IVORY)


def archtop(c):
    with c.turned(GUITAR_TILT) as g:
        widths = [(0.0, 74), (0.2, 112), (0.43, 90), (0.72, 140), (0.92, 124), (1.0, 66)]
        burst = (120, 52, 22)
        g.profile(500, 260, 370, [(t, w * 1.06) for t, w in widths], burst)
        g.profile(500, 268, 356, [(t, w * 0.82) for t, w in widths], (210, 130, 46))
        for x in (440, 560):
            g.curve([(x + 8, 380), (x - 6, 430), (x + 6, 490), (x - 8, 540)], BLACK, 7)
        g.poly([(556, 330), (610, 360), (600, 500), (560, 520)], (60, 30, 20))
        g.rect(470, 500, 530, 512, ROSEWOOD)
        g.poly([(480, 590), (520, 590), (530, 640), (470, 640)], BRASS)
        neck(g, 500, 20, 430, 44, frets=14)
        headstock(g, 500, 20, 44, BLACK, 6)


def solid_body(c, colour, shape="double", guard=IVORY, pickups=3, board=ROSEWOOD, head_colour=None, tilt=GUITAR_TILT,
               bass=False, fretless=False, sparkle=False):
    """A solid electric guitar or bass body with its pickups, bridge and knobs."""
    strings = 4 if bass else 6
    nw = 34 if bass else 40
    with c.turned(tilt) as g:
        if shape == "double":
            g.profile(500, 330, 300, [(0.0, 80), (0.25, 92), (0.5, 84), (0.82, 126), (1.0, 80)], colour)
            g.ell(455, 330, 28, 60, colour)
            g.ell(548, 350, 26, 52, colour)
        elif shape == "single":
            g.profile(500, 320, 310, [(0.0, 70), (0.3, 100), (0.55, 96), (0.82, 128), (1.0, 84)], colour)
            g.ell(450, 330, 34, 48, colour)
        elif shape == "vee":
            g.poly([(470, 330), (530, 330), (660, 660), (590, 670), (500, 560), (410, 670), (340, 660)], colour)
        elif shape == "offset":
            g.profile(500, 320, 330, [(0.0, 84), (0.25, 98), (0.5, 82), (0.8, 134), (1.0, 84)], colour)
            g.ell(448, 318, 30, 66, colour)
            g.ell(552, 342, 26, 50, colour)
        if guard:
            g.poly([(472, 360), (540, 372), (560, 470), (520, 560), (470, 520), (450, 420)], guard)
        for p in range(pickups):
            y = 440 + p * 44 if pickups < 3 else 420 + p * 40
            width = nw + (16 if pickups == 2 and not bass else 8)
            g.rect(500 - width / 2, y - 9, 500 + width / 2, y + 9, BLACK if not bass else (30, 30, 30), radius=4)
            for s in range(strings):
                g.circle(500 - width / 2 + width * (s + 0.5) / strings, y, 2, SILVER)
        g.rect(500 - nw / 2 - 6, 560, 500 + nw / 2 + 6, 580, SILVER, radius=4)
        for k in range(3):
            g.circle(560 + k * 12, 520 + k * 26, 8, SILVER_DARK)
        neck(g, 500, 0 if bass else 60, 380, nw, board=board, frets=0 if fretless else (20 if bass else 21),
             strings=strings, dots=not fretless)
        if fretless:
            for i in range(1, 20):
                y = 380 - (380 if bass else 320) * (1 - 0.945 ** i) / (1 - 0.945 ** 20)
                g.line([(500 - nw / 2, y), (500 + nw / 2, y)], mix(board, IVORY, 0.5), 1)
        headstock(g, 500, 0 if bass else 60, nw, head_colour or board, strings, side=True)
        if sparkle:
            g.stars([(470, 420), (530, 600), (560, 380)], (255, 255, 255), 10)


def bowed(c, widths, top, length, varnish, neck, endpin=False, pegs=BLACK):
    """An instrument of the violin family standing upright: body, f-holes, bridge, tailpiece,
    fingerboard reaching `neck` above the body, scroll, pegs and strings."""
    c.profile(500, top, length, widths, varnish)
    hole_x = max(w for _, w in widths) * 0.42
    for side in (-1, 1):
        x = 500 + side * hole_x
        c.curve([(x + 8, top + 0.44 * length), (x - 6, top + 0.56 * length), (x + 6, top + 0.68 * length)], BLACK, 5)
    c.rect(470, top + 0.64 * length, 530, top + 0.665 * length, SPRUCE)
    c.poly([(484, top + 0.74 * length), (516, top + 0.74 * length), (524, top + 0.95 * length),
            (476, top + 0.95 * length)], BLACK)
    c.rect(487, top - neck, 513, top + 0.56 * length, BLACK)
    c.rect(489, top - neck - 40, 511, top - neck + 10, varnish)
    c.circle(500, top - neck - 48, 18, varnish)
    c.circle(500, top - neck - 48, 8, mix(varnish, (0, 0, 0), 0.45))
    for i in range(4):
        c.ell(476 if i % 2 else 524, top - neck - 26 + i * 10, 10, 5, pegs)
    for k in range(4):
        c.line([(493 + k * 5, top - neck - 20), (493 + k * 5, top + 0.9 * length)], SILVER_LIGHT, 1)
    if endpin:
        c.line([(500, top + length), (500, top + length + 60)], SILVER_DARK, 6)


def double_bass(c, bow=False, varnish=(140, 62, 28)):
    widths = [(0.0, 40), (0.1, 72), (0.32, 84), (0.45, 58), (0.62, 90), (0.85, 110), (1.0, 56)]
    bowed(c, widths, 240, 380, varnish, 150, endpin=True, pegs=BRASS)
    if bow:
        _bow(c, (320, 380), (760, 520))


def _bow(c, start, end):
    c.line([start, end], WOOD_DARK, 5)
    c.line([(start[0], start[1] + 10), (end[0] - 10, end[1] + 12)], IVORY, 3)
    c.rect(start[0] - 14, start[1] - 4, start[0] + 10, start[1] + 14, BLACK, radius=3)


def violin(c, varnish=(176, 76, 30), bow=True, tilt=58, tremolo=False, plucked=False):
    with c.turned(tilt) as v:
        widths = [(0.0, 50), (0.16, 92), (0.34, 84), (0.48, 58), (0.64, 90), (0.86, 110), (1.0, 52)]
        bowed(v, widths, 280, 340, varnish, 150)
        v.ell(530, 612, 24, 14, BLACK)
    if bow:
        _bow(c, (200, 520), (820, 250))
    if tremolo:
        for k in range(3):
            c.curve([(560 + k * 30, 180), (580 + k * 30, 200), (560 + k * 30, 220), (580 + k * 30, 240)], RED, 4)
    if plucked:
        _notes(c, [(640, 170), (730, 120)], IVORY)


def _notes(c, where, colour=BLACK):
    for x, y in where:
        c.ell(x, y, 18, 13, colour)
        c.line([(x + 16, y), (x + 16, y - 70)], colour, 5)
        c.line([(x + 16, y - 70), (x + 40, y - 50)], colour, 6)


def cello(c, bow=True):
    widths = [(0.0, 54), (0.15, 104), (0.33, 98), (0.47, 70), (0.64, 108), (0.86, 128), (1.0, 60)]
    bowed(c, widths, 250, 340, (150, 66, 26), 150, endpin=True)
    if bow:
        _bow(c, (300, 330), (760, 480))


def harp(c):
    c.curve([(300, 600), (300, 400), (310, 200), (330, 70)], BRASS, 26)
    c.poly([(320, 560), (350, 560), (760, 170), (720, 150)], WOOD)
    c.curve([(330, 70), (420, 60), (520, 150), (640, 110), (760, 150)], BRASS, 24)
    for i in range(26):
        t = i / 25
        x_bottom, y_bottom = 340 + t * 390, 560 - t * 395
        x_top = 340 + t * 410
        y_top = 80 + 60 * (t * 2 if t < 0.45 else 0.9 - (t - 0.45)) + (10 if t > 0.6 else 0)
        colour = RED if i % 7 == 0 else (40, 60, 130) if i % 7 == 4 else IVORY
        c.line([(x_top, y_top + 10), (x_bottom + 8, y_bottom)], colour, 1.6)
    c.rect(260, 596, 420, 624, BRASS_DARK, radius=8)


def sitar(c):
    with c.turned(-55) as s:
        s.ell(500, 560, 120, 110, (170, 96, 40))
        s.ell(500, 560, 96, 86, (210, 150, 80))
        s.rect(470, 40, 530, 470, WOOD_DARK)
        for i in range(18):
            y = 80 + i * 21
            s.curve([(468, y + 4), (500, y - 4), (532, y + 4)], SILVER, 2)
        s.circle(500, 20, 46, (170, 96, 40))
        for i in range(7):
            s.rect(530, 80 + i * 48, 560, 92 + i * 48, IVORY, radius=3)
            s.rect(440, 100 + i * 48, 470, 112 + i * 48, IVORY, radius=3)
        s.rect(462, 600, 538, 612, IVORY)
        for k in range(6):
            s.line([(484 + k * 6, 40), (484 + k * 6, 606)], SILVER_LIGHT, 1)


def banjo(c):
    with c.turned(GUITAR_TILT) as b:
        b.circle(500, 470, 150, (70, 40, 20))
        b.circle(500, 470, 132, SILVER)
        b.circle(500, 470, 122, (246, 240, 226))
        for k in range(24):
            a = k / 24 * 6.283
            b.circle(500 + 141 * math.cos(a), 470 + 141 * math.sin(a), 4, SILVER_LIGHT)
        b.rect(470, 520, 530, 530, WOOD_DARK)
        b.poly([(486, 600), (514, 600), (522, 630), (478, 630)], SILVER_DARK)
        neck(b, 500, 10, 330, 40, board=ROSEWOOD, frets=22, strings=5)
        headstock(b, 500, 10, 40, ROSEWOOD, 4)
        b.ell(530, 180, 10, 6, SILVER)


def shamisen(c):
    with c.turned(-25) as s:
        s.rect(420, 430, 580, 600, WOOD_DARK, radius=26)
        s.rect(432, 442, 568, 588, (242, 236, 220), radius=20)
        s.rect(490, 0, 510, 440, (60, 30, 20))
        s.rect(486, 0, 514, 60, BLACK, radius=6)
        for i, y in enumerate((14, 30, 46)):
            s.line([(468 if i % 2 else 470, y), (532 if i % 2 else 530, y)], IVORY, 6)
        s.rect(480, 560, 520, 568, IVORY)
        for k in range(3):
            s.line([(494 + k * 6, 60), (494 + k * 6, 590)], SILVER_LIGHT, 1)
    c.poly([(640, 300), (760, 250), (780, 290), (650, 320)], IVORY)
    c.line([(645, 310), (560, 340)], IVORY, 8)


def koto(c):
    with c.turned(12) as k:
        k.poly([(100, 300), (900, 290), (920, 380), (90, 400)], (180, 120, 60))
        k.poly([(100, 300), (900, 290), (900, 310), (100, 322)], (140, 88, 40))
        for s in range(13):
            y0, y1 = 306 + s * 6.5, 300 + s * 6.5
            k.line([(110, y0 + 8), (890, y1 + 4)], IVORY, 1.3)
            x = 300 + (s * 37) % 420
            k.poly([(x - 10, y0 + 14), (x + 10, y0 + 14), (x, y0 + 2)], IVORY)
        k.rect(60, 300, 110, 400, (80, 40, 20), radius=8)
        k.rect(890, 286, 940, 380, (80, 40, 20), radius=8)


def kalimba(c):
    c.rect(300, 150, 700, 560, WOOD, radius=40)
    c.rect(320, 170, 680, 540, WOOD_LIGHT, radius=30)
    c.circle(500, 450, 40, WOOD_DARK)
    c.rect(330, 310, 670, 330, SILVER_DARK, radius=4)
    lengths = [150, 140, 128, 116, 104, 92, 80, 92, 104, 116, 128, 140, 150][::-1]
    for i, length in enumerate(lengths):
        x = 348 + i * 25
        c.rect(x, 320 - length, x + 14, 360, SILVER, radius=5)
        c.line([(x + 4, 330 - length), (x + 4, 350)], SILVER_LIGHT, 2)


def fiddle(c):
    violin(c, varnish=(206, 120, 40), bow=False, tilt=-58)
    c.line([(740, 560), (260, 220)], WOOD_DARK, 5)
    c.line([(740, 548), (270, 214)], IVORY, 3)


def pick(c, x, y, colour=RED):
    c.profile(x, y, 50, [(0.0, 24), (0.4, 20), (1.0, 2)], colour)

