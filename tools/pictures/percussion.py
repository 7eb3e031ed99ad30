"""Drums, cymbals, bells, drum kits and drum machines."""

import math

from canvas import (ACCENT, BLACK, BRASS, BRASS_DARK, BRASS_LIGHT, IVORY, PANEL, RED, SILVER, SILVER_DARK,
                    SILVER_LIGHT, SKIN, WOOD_DARK, WOOD_LIGHT, mix)

HEAD = (240, 236, 226)


def cymbal(c, cx, cy, rx, stand=True, height=260, tilt=0.22):
    if stand:
        c.line([(cx, cy), (cx, cy + height)], SILVER_DARK, 6)
        c.line([(cx, cy + height), (cx - 40, cy + height + 30)], SILVER_DARK, 5)
        c.line([(cx, cy + height), (cx + 40, cy + height + 30)], SILVER_DARK, 5)
    c.ell(cx, cy, rx, rx * tilt, BRASS)
    c.ell(cx, cy - rx * 0.03, rx * 0.7, rx * tilt * 0.6, BRASS_LIGHT)
    c.ell(cx, cy - rx * 0.06, rx * 0.18, rx * tilt * 0.28, BRASS_DARK)


def drum_side(c, cx, top, rx, depth, shell, head=HEAD, lugs=6, hoop=SILVER):
    """A drum seen from the front and a little above: shell, lugs and the top head."""
    ry = rx * 0.28
    c.rect(cx - rx, top, cx + rx, top + depth, shell)
    c.ell(cx, top + depth, rx, ry, shell)
    c.line([(cx - rx * 0.7, top + 6), (cx - rx * 0.7, top + depth + ry * 0.6)], mix(shell, (255, 255, 255), 0.35), 4)
    for k in range(lugs):
        x = cx - rx + rx * 2 * (k + 0.5) / lugs
        c.rect(x - 4, top + depth * 0.3, x + 4, top + depth * 0.7, SILVER, radius=2)
    c.ell(cx, top, rx, ry, hoop)
    c.ell(cx, top, rx * 0.94, ry * 0.86, head)


def bass_drum_front(c, cx, cy, r, shell, logo=None):
    c.circle(cx, cy, r, shell)
    c.circle(cx, cy, r * 0.9, HEAD)
    if logo:
        c.circle(cx, cy, r * 0.45, logo)
    for k in range(10):
        a = k / 10 * 2 * math.pi
        c.rect(cx + r * 0.95 * math.cos(a) - 5, cy + r * 0.95 * math.sin(a) - 5, cx + r * 0.95 * math.cos(a) + 5,
               cy + r * 0.95 * math.sin(a) + 5, SILVER, radius=2)
    c.line([(cx - r * 0.7, cy + r * 0.7), (cx - r - 20, cy + r + 10)], SILVER_DARK, 6)
    c.line([(cx + r * 0.7, cy + r * 0.7), (cx + r + 20, cy + r + 10)], SILVER_DARK, 6)


def drum_kit(c, shell=RED, logo=None, toms=2, cymbals=3, double=False, size=1.0, metal=BRASS):
    """A drum kit from the front: bass drum(s), toms, snare, floor tom, hi-hat and cymbals."""
    r = 140 * size
    cymbal(c, 160, 170, 110, height=380)
    cymbal(c, 840, 150, 120, height=400)
    if cymbals > 2:
        cymbal(c, 720, 110, 90, height=300)
    if cymbals > 3:
        cymbal(c, 280, 100, 86, height=300)
    c.line([(150, 330), (150, 600)], SILVER_DARK, 6)
    c.ell(150, 330, 70, 14, metal)
    c.ell(150, 318, 70, 14, mix(metal, (255, 255, 255), 0.3))
    drum_side(c, 760, 390, 100, 150, shell)
    for x in (700, 820):
        c.line([(x, 560), (x, 610)], SILVER_DARK, 6)
    drum_side(c, 250, 400, 90, 70, SILVER)
    c.line([(250, 490), (250, 600)], SILVER_DARK, 6)
    if double:
        bass_drum_front(c, 380, 470, r * 0.95, shell, logo)
        bass_drum_front(c, 620, 470, r * 0.95, shell, logo)
    else:
        bass_drum_front(c, 500, 470, r, shell, logo)
    spacing = 180 / max(1, toms - 1) if toms > 1 else 0
    for i in range(toms):
        x = 500 - (toms - 1) * spacing / 2 + i * spacing
        drum_side(c, x, 260 + (i % 2) * 10, 70 - i * 4, 80, shell)


def snare(c, shell=SILVER, cx=500, top=300, rx=200):
    drum_side(c, cx, top, rx, 120, shell, lugs=8)
    for x in (cx - rx * 0.6, cx, cx + rx * 0.6):
        c.line([(x, top + 130), (x + (x - cx) * 0.3, top + 300)], SILVER_DARK, 7)


def brushes(c):
    snare(c)
    for x0, y0, x1, y1 in ((240, 160, 520, 330), (760, 140, 500, 330)):
        c.line([(x0, y0), (x0 + (x1 - x0) * 0.55, y0 + (y1 - y0) * 0.55)], BLACK, 12)
        for k in range(9):
            spread = (k - 4) * 9
            c.line([(x0 + (x1 - x0) * 0.55, y0 + (y1 - y0) * 0.55), (x1 + spread, y1 + spread * 0.2)],
                   SILVER_DARK, 2.4)


def electronic_kit(c, pad=BLACK, rim=ACCENT):
    c.rect(480, 300, 520, 600, SILVER_DARK)
    c.line([(200, 300), (800, 300)], SILVER_DARK, 12)
    c.line([(200, 300), (150, 600)], SILVER_DARK, 10)
    c.line([(800, 300), (850, 600)], SILVER_DARK, 10)
    for x, y, r in ((300, 250, 70), (420, 200, 60), (580, 200, 60), (700, 250, 70), (250, 420, 80), (760, 430, 85)):
        c.line([(x, y), (x + (500 - x) * 0.15, 300)], SILVER_DARK, 8)
        c.ell(x, y, r, r * 0.4, rim)
        c.ell(x, y, r * 0.9, r * 0.34, pad)
    for x, y, r in ((200, 110, 80), (820, 100, 90)):
        c.line([(x, y), (x + (500 - x) * 0.2, 300)], SILVER_DARK, 6)
        c.ell(x, y, r, r * 0.2, pad)
        c.ell(x, y, r * 0.95, r * 0.15, (60, 62, 70))
    c.rect(440, 380, 560, 460, PANEL, radius=10)
    c.rect(452, 392, 548, 420, (20, 60, 80), radius=4)
    c.circle(500, 440, 10, rim)
    c.ell(500, 560, 90, 60, pad)
    c.ell(500, 560, 78, 50, (60, 62, 70))


def drum_machine(c):
    """A drum machine: a panel of knob rows above a line of coloured step buttons."""
    c.rect(100, 180, 900, 520, (200, 196, 186), radius=14)
    c.rect(100, 180, 900, 230, (60, 60, 64), radius=14)
    c.rect(100, 214, 900, 232, (60, 60, 64))
    for row in range(3):
        for k in range(12):
            x, y = 160 + k * 62, 270 + row * 56
            c.circle(x, y, 17, (40, 40, 44))
            c.circle(x, y, 11, [RED, (236, 150, 40), (236, 210, 60), IVORY][(k // 3) % 4] if row == 0 else IVORY)
    colours = [RED, (236, 130, 40), (236, 210, 60), IVORY]
    for k in range(16):
        x = 140 + k * 46
        c.rect(x, 440, x + 34, 496, colours[k // 4], radius=5)
        c.circle(x + 17, 428, 4, (90, 20, 20))
    c.rect(700, 192, 880, 206, (250, 120, 40), radius=4)


def concert_drums(c):
    c.rect(180, 170, 500, 530, WOOD_DARK, radius=12)
    c.circle(340, 350, 150, (80, 40, 36))
    c.circle(340, 350, 136, HEAD)
    c.line([(340, 200), (340, 500)], SILVER, 3)
    timpani(c, cx=690, top=310, rx=150, mallets=False)
    cymbal(c, 280, 600, 80, stand=False, tilt=0.9)
    cymbal(c, 420, 620, 80, stand=False, tilt=0.9)


def timpani(c, cx=500, top=230, rx=230, mallets=True):
    copper = (196, 110, 60)
    pts = [(cx - rx, top)]
    for i in range(21):
        a = math.pi * i / 20
        pts.append((cx - rx * math.cos(a), top + rx * 0.9 * math.sin(a) ** 0.8))
    c.poly(pts, copper)
    c.curve([(cx - rx * 0.6, top + 40), (cx - rx * 0.5, top + rx * 0.5), (cx - rx * 0.2, top + rx * 0.8)],
            mix(copper, (255, 255, 255), 0.4), 8)
    for k in range(8):
        x = cx - rx + 2 * rx * (k + 0.5) / 8
        c.line([(x, top), (x + (x - cx) * 0.1, top + 50)], SILVER, 5)
    c.ell(cx, top, rx, rx * 0.2, SILVER)
    c.ell(cx, top, rx * 0.95, rx * 0.17, HEAD)
    for x in (cx - rx * 0.6, cx + rx * 0.6):
        c.line([(x, top + rx * 0.7), (x + (x - cx) * 0.2, top + rx * 1.2)], BLACK, 10)
    c.rect(cx - 50, top + rx * 1.15, cx + 50, top + rx * 1.25, BLACK, radius=6)
    if mallets:
        for x0, x1 in ((cx - 260, cx - 60), (cx + 260, cx + 60)):
            c.line([(x0, top - 200), (x1, top - 20)], WOOD_LIGHT, 7)
            c.circle(x1, top - 20, 20, IVORY)


def steel_pan(c):
    c.ell(500, 300, 300, 120, SILVER)
    c.ell(500, 300, 280, 106, SILVER_LIGHT)
    for x, y, rx, ry in ((500, 300, 60, 28), (380, 270, 50, 22), (620, 270, 50, 22), (370, 340, 50, 20),
                         (630, 340, 50, 20), (500, 230, 46, 18), (500, 370, 46, 16), (290, 300, 34, 20),
                         (710, 300, 34, 20)):
        c.ell(x, y, rx, ry, SILVER, SILVER_DARK, 2)
    c.rect(200, 300, 800, 420, SILVER_DARK)
    c.ell(500, 420, 300, 60, SILVER_DARK)
    c.line([(260, 430), (220, 640)], BLACK, 8)
    c.line([(740, 430), (780, 640)], BLACK, 8)
    for x0, x1 in ((300, 420), (720, 600)):
        c.line([(x0, 130), (x1, 240)], WOOD_LIGHT, 6)
        c.circle(x1, 240, 13, RED)


def taiko(c):
    wood = (150, 80, 36)
    c.line([(300, 400), (220, 640)], WOOD_DARK, 20)
    c.line([(700, 400), (780, 640)], WOOD_DARK, 20)
    c.line([(260, 520), (740, 520)], WOOD_DARK, 14)
    c.circle(500, 340, 230, wood)
    c.circle(500, 340, 196, SKIN)
    for k in range(36):
        a = k / 36 * 2 * math.pi
        c.circle(500 + 212 * math.cos(a), 340 + 212 * math.sin(a), 6, BLACK)
    c.circle(500, 340, 60, mix(SKIN, (0, 0, 0), 0.12))
    for x0, x1 in ((180, 360), (820, 640)):
        c.line([(x0, 60), (x1, 240)], WOOD_LIGHT, 16)


def melodic_toms(c):
    for i, (x, rx, depth) in enumerate(((250, 110, 150), (500, 130, 180), (750, 150, 210))):
        top = 260 - i * 20
        drum_side(c, x, top, rx, depth, (40, 70, 150))
        c.line([(x, top + depth + 30), (x, 620)], SILVER_DARK, 8)
        c.line([(x, 620), (x - 60, 660)], SILVER_DARK, 6)
        c.line([(x, 620), (x + 60, 660)], SILVER_DARK, 6)


def synth_drum(c):
    c.rect(120, 220, 880, 540, PANEL, radius=20)
    for k in range(4):
        x = 220 + k * 190
        pts = [(x + 70 * math.cos(a * math.pi / 3 + 0.52), 330 + 70 * math.sin(a * math.pi / 3 + 0.52))
               for a in range(6)]
        c.poly(pts, [ACCENT, RED, (236, 190, 60), (120, 200, 90)][k])
        c.poly([(x + 54 * math.cos(a * math.pi / 3 + 0.52), 330 + 54 * math.sin(a * math.pi / 3 + 0.52))
                for a in range(6)], (32, 34, 40))
    for k in range(8):
        c.circle(200 + k * 86, 470, 18, (28, 30, 36))
        c.circle(200 + k * 86, 470, 12, SILVER)
    for x0, x1 in ((300, 380), (700, 620)):
        c.line([(x0, 60), (x1, 230)], WOOD_LIGHT, 8)


def reverse_cymbal(c):
    cymbal(c, 500, 260, 280, height=330, tilt=0.3)
    c.curve([(760, 150), (640, 80), (460, 70), (300, 110)], ACCENT, 14)
    c.poly([(300, 80), (240, 124), (310, 146)], ACCENT)


def tinkle_bell(c):
    for cx, cy, tilt in ((420, 330, 14), (600, 320, -16)):
        with c.turned(tilt, cx=cx, cy=cy) as b:
            b.rect(cx - 16, cy - 230, cx + 16, cy - 120, WOOD_DARK, radius=8)
            b.profile(cx, cy - 130, 250, [(0.0, 30), (0.08, 58), (0.25, 68), (0.6, 74), (0.85, 100), (1.0, 128)],
                      BRASS)
            b.ell(cx, cy + 120, 124, 24, BRASS_DARK)
            b.circle(cx, cy + 140, 16, BRASS_DARK)
            b.line([(cx - 60, cy - 80), (cx - 84, cy + 100)], BRASS_LIGHT, 6)


def agogo(c):
    for cx, top, length, r in ((400, 200, 330, 90), (610, 250, 280, 72)):
        c.profile(cx, top, length, [(0.0, 12), (0.3, r * 0.45), (0.8, r * 0.85), (1.0, r)], SILVER)
        c.ell(cx, top + length, r, r * 0.24, SILVER_DARK)
    c.curve([(400, 210), (450, 120), (560, 140), (610, 260)], SILVER_DARK, 12)
    c.line([(760, 140), (560, 420)], WOOD_LIGHT, 9)


def woodblock(c):
    c.rect(240, 260, 760, 460, (170, 94, 40), radius=30)
    c.rect(240, 260, 760, 300, mix((170, 94, 40), (255, 255, 255), 0.2), radius=20)
    c.rect(300, 340, 700, 360, (60, 30, 12), radius=8)
    c.line([(760, 140), (560, 300)], WOOD_LIGHT, 10)
    c.circle(560, 300, 26, (60, 50, 46))


def sfx_speaker(c):
    c.rect(260, 150, 560, 560, (40, 42, 48), radius=20)
    for cy, r in ((260, 70), (440, 100)):
        c.circle(410, cy, r, (70, 72, 80))
        c.circle(410, cy, r * 0.6, (24, 24, 28))
        c.circle(410, cy, r * 0.2, SILVER)
    for k, r in enumerate((120, 180, 240)):
        pts = [(560 + r * math.cos(a / 20 - 0.6), 350 + r * math.sin(a / 20 - 0.6) * 1.3) for a in range(25)]
        c.line(pts, ACCENT, 14 - k * 3)
    c.poly([(720, 120), (680, 230), (730, 225), (690, 330), (790, 190), (740, 196), (780, 120)], (250, 210, 60))
