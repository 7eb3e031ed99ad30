"""Voices and the orchestral hit."""

import math

from canvas import ACCENT, BLACK, BRASS_DARK, RED, SILVER, SILVER_DARK, mix

ROBE = (92, 50, 120)
FACES = ((236, 196, 160), (196, 140, 100), (150, 100, 70), (224, 180, 140), (176, 120, 86))


def singer(c, cx, base, scale, face, robe=ROBE):
    """A singer in a robe holding a folder, mouth open."""
    s = scale
    c.poly([(cx - 80 * s, base), (cx + 80 * s, base), (cx + 52 * s, base - 190 * s), (cx - 52 * s, base - 190 * s)],
           robe)
    c.poly([(cx - 40 * s, base - 190 * s), (cx + 40 * s, base - 190 * s), (cx, base - 140 * s)], (240, 240, 240))
    c.circle(cx, base - 230 * s, 44 * s, face)
    c.ell(cx, base - 262 * s, 46 * s, 22 * s, mix(face, (0, 0, 0), 0.6))
    c.ell(cx, base - 212 * s, 10 * s, 13 * s, (90, 30, 30))
    for side in (-1, 1):
        c.circle(cx + side * 16 * s, base - 236 * s, 4 * s, BLACK)
    c.rect(cx - 44 * s, base - 140 * s, cx + 44 * s, base - 90 * s, BLACK, radius=4 * s)


def choir(c):
    for i, (x, base, s) in enumerate(((260, 420, 0.85), (420, 400, 0.85), (580, 400, 0.85), (740, 420, 0.85))):
        singer(c, x, base, s, FACES[i], mix(ROBE, (0, 0, 0), 0.3))
    for i, (x, base) in enumerate(((180, 600), (340, 590), (500, 590), (660, 590), (820, 600))):
        singer(c, x, base, 0.9, FACES[(i + 2) % len(FACES)])


def microphone(c, waves=ACCENT):
    c.rect(440, 120, 560, 360, SILVER, radius=60)
    for k in range(9):
        c.line([(450, 160 + k * 22), (550, 160 + k * 22)], SILVER_DARK, 3)
    c.rect(440, 250, 560, 270, SILVER_DARK)
    c.curve([(400, 260), (400, 380), (500, 420), (600, 380), (600, 260)], SILVER_DARK, 10)
    c.rect(492, 420, 508, 560, SILVER_DARK)
    c.ell(500, 570, 110, 24, (50, 52, 58))
    for side in (-1, 1):
        for k, r in enumerate((160, 220, 280)):
            pts = [(500 + side * r * math.cos(a / 16 - 0.5), 240 + r * math.sin(a / 16 - 0.5)) for a in range(17)]
            c.line(pts, waves, 12 - k * 3)


def orchestra_hit(c):
    spikes = 18
    pts = []
    for k in range(spikes * 2):
        r = 300 if k % 2 == 0 else 150 + (k * 37 % 60)
        a = k / (spikes * 2) * 2 * math.pi
        pts.append((500 + r * math.cos(a), 350 + r * 0.9 * math.sin(a)))
    c.poly(pts, (250, 170, 50))
    c.poly([(500 + (x - 500) * 0.62, 350 + (y - 350) * 0.62) for x, y in pts], (255, 226, 120))
    c.circle(500, 350, 90, RED)
    c.circle(500, 350, 60, (255, 240, 200))
    for k in range(6):
        a = k / 6 * 2 * math.pi + 0.3
        c.line([(500 + 100 * math.cos(a), 350 + 100 * math.sin(a)), (500 + 180 * math.cos(a), 350 + 180 * math.sin(a))],
               BRASS_DARK, 6)
