"""Brass, reeds and pipes."""

import math

from canvas import (BLACK, BRASS, BRASS_DARK, BRASS_LIGHT, GREEN, IVORY, RED, SILVER, SILVER_DARK, SILVER_LIGHT,
                    WOOD_DARK, WOOD_LIGHT, mix)


def bell(c, tip, length, mouth, colour=BRASS, dark=BRASS_DARK, facing=1):
    """A flared bell lying along x from `tip` (narrow end) to its mouth."""
    x, y = tip
    pts_top, pts_bottom = [], []
    for i in range(21):
        t = i / 20
        r = 8 + (mouth - 8) * t ** 3.2
        pts_top.append((x + facing * length * t, y - r))
        pts_bottom.append((x + facing * length * t, y + r))
    c.poly(pts_top + pts_bottom[::-1], colour)
    c.ell(x + facing * length, y, 12, mouth, dark)
    c.ell(x + facing * length + facing * 3, y, 7, mouth - 8, mix(dark, (0, 0, 0), 0.3))


def valves(c, xs, y, colour=BRASS, top=BRASS_LIGHT):
    for x in xs:
        c.rect(x - 13, y - 40, x + 13, y + 60, colour, radius=5)
        c.rect(x - 4, y - 64, x + 4, y - 40, SILVER)
        c.ell(x, y - 66, 14, 6, top)
        c.rect(x - 15, y + 54, x + 15, y + 66, BRASS_DARK, radius=3)


def trumpet(c, colour=BRASS, dark=BRASS_DARK, light=BRASS_LIGHT, mute=False):
    c.tube([(140, 350), (430, 350)], 16, colour, dark, light)
    c.tube([(330, 350), (330, 420), (560, 420), (610, 390), (560, 350)], 16, colour, dark, light)
    c.tube([(420, 390), (600, 390)], 14, colour, dark, light)
    bell(c, (440, 350), 360, 92, colour, dark)
    valves(c, (470, 510, 550), 370, colour, light)
    c.rect(120, 340, 150, 360, SILVER, radius=5)
    if mute:
        c.poly([(770, 300), (770, 400), (850, 380), (850, 320)], (120, 126, 134))
        c.ell(850, 350, 10, 30, (90, 96, 104))


def trombone(c):
    c.tube([(120, 360), (820, 360)], 12)
    c.tube([(120, 420), (820, 420)], 12)
    c.tube([(820, 360), (850, 390), (820, 420)], 12)
    c.tube([(380, 360), (300, 320), (380, 280)], 12)
    c.tube([(380, 280), (470, 280)], 12)
    bell(c, (470, 280), 340, 100, BRASS, BRASS_DARK, 1)
    c.rect(230, 346, 250, 434, BRASS_DARK, radius=4)
    c.rect(100, 350, 124, 370, SILVER, radius=5)


def tuba(c):
    c.tube([(440, 560), (440, 250), (500, 200)], 30)
    c.tube([(440, 560), (520, 600), (600, 560), (600, 330)], 34)
    c.tube([(380, 330), (330, 420), (380, 500), (440, 480)], 20)
    c.tube([(560, 330), (560, 160)], 40)
    top_y = 160
    pts_l, pts_r = [], []
    for i in range(21):
        t = i / 20
        r = 20 + 110 * t ** 3
        pts_l.append((560 - r, top_y - 130 * t))
        pts_r.append((560 + r, top_y - 130 * t))
    c.poly(pts_l + pts_r[::-1], BRASS)
    c.ell(560, top_y - 130, 130, 24, BRASS_DARK)
    c.ell(560, top_y - 130, 112, 16, mix(BRASS_DARK, (0, 0, 0), 0.3))
    valves(c, (470, 505, 540, 575), 330)
    c.tube([(500, 200), (560, 170), (620, 190)], 10, SILVER, SILVER_DARK, SILVER_LIGHT)


def french_horn(c):
    for r, w in ((160, 14), (130, 12), (100, 12)):
        pts = []
        for i in range(41):
            a = i / 40 * 2 * math.pi
            pts.append((480 + r * math.cos(a), 360 + r * 0.92 * math.sin(a)))
        c.tube(pts, w, smooth=False)
    c.tube([(480, 520), (600, 520), (660, 470)], 18)
    bell(c, (650, 470), 220, 110, BRASS, BRASS_DARK)
    for i, x in enumerate((430, 470, 510)):
        c.circle(x, 300, 20, BRASS_DARK)
        c.circle(x, 300, 13, BRASS_LIGHT)
        c.rect(x - 4, 250, x + 4, 280, SILVER)
    c.tube([(350, 360), (280, 300), (220, 300)], 10)
    c.rect(200, 292, 226, 308, SILVER, radius=4)


def saxophone(c, colour=BRASS, size=1.0, neck_loop=False):
    """A curved saxophone: neck, conical body, bow and upturned bell."""
    s = size
    body = [(430, 120), (445, 220), (460, 330), (472, 440), (505, 520), (565, 540), (614, 496), (632, 400)]
    c.tapered(body, 30 * s, 92 * s, colour, power=1.3)
    c.curve([(x - 12 * s, y) for x, y in body[:4]], BRASS_LIGHT, 4 * s)
    pts_l, pts_r = [], []
    for i in range(21):
        t = i / 20
        r = (46 + 60 * t ** 2.5) * s
        pts_l.append((630 - r, 420 - 110 * t))
        pts_r.append((630 + r * 0.8, 420 - 110 * t))
    c.poly(pts_l + pts_r[::-1], colour)
    c.ell(630 - 12 * s, 310, 106 * s, 22 * s, BRASS_DARK)
    c.ell(630 - 12 * s, 312, 90 * s, 14 * s, mix(BRASS_DARK, (0, 0, 0), 0.4))
    if neck_loop:
        c.tube([(430, 130), (400, 60), (330, 70), (350, 140), (420, 130)], 14, colour)
        c.tube([(330, 70), (280, 80)], 10, colour)
    else:
        c.tube([(430, 125), (400, 70), (320, 60)], 14, colour)
    c.rect(290, 50, 330, 70, BLACK, radius=6)
    for i in range(7):
        y = 200 + i * 40
        c.circle(440 + i * 5 - 8, y, 11 * s, IVORY)
        c.circle(440 + i * 5 - 8, y, 13 * s, None, BRASS_DARK, 2)
    c.line([(480, 200), (500, 300), (500, 420)], BRASS_DARK, 4)


def straight_pipe(c, length, colour, keys, key=SILVER, tilt=20, bore=22, bell_flare=0, mouth=None, holes=0,
                  hole_colour=BLACK, flare_colour=None):
    """A straight instrument lying diagonally: body, keys or holes, optional bell and mouthpiece."""
    with c.turned(tilt) as p:
        x0 = 500 - length / 2
        p.rect(x0, 350 - bore / 2, x0 + length, 350 + bore / 2, colour, radius=bore / 3)
        if bell_flare:
            pts_t, pts_b = [], []
            for i in range(11):
                t = i / 10
                r = bore / 2 + bell_flare * t ** 2
                pts_t.append((x0 + length - 60 + 60 * t, 350 - r))
                pts_b.append((x0 + length - 60 + 60 * t, 350 + r))
            p.poly(pts_t + pts_b[::-1], flare_colour or colour)
        for i in range(keys):
            x = x0 + 80 + i * (length - 160) / max(1, keys - 1)
            p.circle(x, 350 - bore * 0.1, bore * 0.32, key)
            p.line([(x - 14, 350 + bore * 0.35), (x + 14, 350 + bore * 0.35)], key, 3)
        for i in range(holes):
            x = x0 + length * 0.38 + i * length * 0.07
            p.circle(x, 350, bore * 0.2, hole_colour)
        if mouth:
            mouth(p, x0, 350, bore)
        p.line([(x0 + 10, 350 - bore * 0.3), (x0 + length - 10, 350 - bore * 0.3)],
               mix(colour, (255, 255, 255), 0.4), 2)


def _reed(p, x0, y, bore):
    p.rect(x0 - 40, y - 5, x0, y + 5, SILVER)
    p.poly([(x0 - 40, y - 6), (x0 - 40, y + 6), (x0 - 70, y + 4), (x0 - 70, y - 4)], (214, 184, 110))


def _clarinet_mouth(p, x0, y, bore):
    p.rect(x0 - 50, y - bore / 2, x0, y + bore / 2, BLACK, radius=4)
    p.rect(x0 - 6, y - bore / 2 - 3, x0 + 4, y + bore / 2 + 3, SILVER)
    p.poly([(x0 - 50, y - bore / 2), (x0 - 90, y - 6), (x0 - 90, y + 6), (x0 - 50, y + bore / 2)], BLACK)


def _lip_plate(p, x0, y, bore):
    p.ell(x0 + 60, y, 18, 10, SILVER_LIGHT)
    p.ell(x0 + 60, y, 8, 5, BLACK)


def _beak(p, x0, y, bore):
    p.poly([(x0, y - bore / 2), (x0 - 60, y - bore / 2 + 4), (x0 - 60, y + bore / 2 - 10), (x0, y + bore / 2)],
           mix(WOOD_LIGHT, (255, 255, 255), 0.1))
    p.rect(x0 + 20, y - bore / 2, x0 + 40, y - 4, BLACK)


def _whistle_top(p, x0, y, bore):
    p.rect(x0 - 60, y - bore / 2 - 2, x0 + 40, y + bore / 2 + 2, GREEN, radius=6)
    p.rect(x0 + 10, y - bore / 2 - 2, x0 + 28, y - 2, BLACK)


def soprano_sax(c):
    straight_pipe(c, 620, BRASS, 7, key=IVORY, tilt=-30, bore=34, bell_flare=34, mouth=_reed)


def oboe(c):
    straight_pipe(c, 640, (44, 30, 28), 8, tilt=-30, bore=26, bell_flare=12, mouth=_reed)


def english_horn(c):
    straight_pipe(c, 680, (70, 40, 30), 8, tilt=-30, bore=28, mouth=_reed)
    with c.turned(-30) as p:
        p.circle(840, 350, 34, (70, 40, 30))
        p.ell(874, 350, 8, 18, BLACK)


def clarinet(c):
    straight_pipe(c, 620, (30, 30, 34), 9, tilt=-30, bore=30, bell_flare=30, mouth=_clarinet_mouth)


def flute(c, length=720, tilt=14):
    straight_pipe(c, length, SILVER, 8 if length > 500 else 6, key=SILVER_LIGHT, tilt=tilt, bore=24,
                  mouth=_lip_plate)


def recorder(c):
    straight_pipe(c, 560, WOOD_LIGHT, 0, tilt=-45, bore=40, bell_flare=12, mouth=_beak, holes=7,
                  hole_colour=WOOD_DARK)


def tin_whistle(c):
    straight_pipe(c, 520, SILVER, 0, tilt=-35, bore=30, mouth=_whistle_top, holes=6)


def shakuhachi(c):
    bamboo = (196, 164, 96)
    with c.turned(-40) as p:
        p.rect(180, 322, 820, 378, bamboo, radius=18)
        for x in (260, 420, 580, 740):
            p.rect(x - 6, 318, x + 6, 382, mix(bamboo, (0, 0, 0), 0.25), radius=4)
        p.poly([(180, 322), (200, 322), (180, 378)], mix(bamboo, (0, 0, 0), 0.5))
        for x in (470, 530, 600, 670):
            p.circle(x, 350, 8, BLACK)
        p.rect(790, 322, 820, 378, (50, 40, 30), radius=8)


def bassoon(c):
    red = (140, 64, 36)
    c.rect(440, 100, 510, 620, red, radius=20)
    c.rect(510, 220, 560, 620, mix(red, (0, 0, 0), 0.2), radius=18)
    c.rect(430, 90, 520, 130, IVORY, radius=8)
    c.rect(430, 590, 570, 640, SILVER_DARK, radius=14)
    c.curve([(530, 220), (560, 170), (610, 150), (660, 160)], SILVER, 8)
    c.poly([(660, 154), (700, 150), (700, 166), (660, 166)], (214, 184, 110))
    for i in range(6):
        c.circle(475, 300 + i * 44, 9, SILVER_LIGHT)
        c.line([(480, 310 + i * 44), (530, 318 + i * 44)], SILVER, 3)


def baritone_sax(c):
    saxophone(c, colour=(214, 160, 50), size=1.12, neck_loop=True)


def pan_flute(c):
    lengths = [360 - i * 22 for i in range(12)]
    bamboo = (206, 170, 100)
    for i, length in enumerate(lengths):
        x = 260 + i * 42
        c.rect(x, 160, x + 38, 160 + length, bamboo, radius=10, edge=mix(bamboo, (0, 0, 0), 0.35), width=1.5)
        c.ell(x + 19, 166, 13, 5, WOOD_DARK)
    c.rect(250, 250, 770, 280, RED, radius=6)
    c.rect(250, 290, 770, 300, (230, 190, 70))


def bottles(c):
    glass = (74, 150, 110)
    for i, (x, fill) in enumerate(((340, 0.3), (500, 0.55), (660, 0.8))):
        c.profile(x, 150, 420, [(0.0, 18), (0.25, 20), (0.45, 70), (0.6, 78), (1.0, 78)],
                  mix(glass, (255, 255, 255), 0.2))
        c.rect(x - 72, 150 + 420 * fill, x + 72, 566, mix(glass, (0, 0, 0), 0.3), radius=8)
        c.rect(x - 22, 144, x + 22, 160, mix(glass, (0, 0, 0), 0.2), radius=4)
        c.line([(x - 50, 380), (x - 50, 540)], (220, 240, 230), 5)
    c.curve([(420, 120), (450, 90), (480, 110), (510, 80)], IVORY, 4)


def ocarina(c):
    clay = (196, 110, 66)
    c.ell(500, 360, 280, 170, clay)
    c.poly([(700, 300), (860, 320), (860, 380), (700, 420)], clay)
    c.rect(840, 320, 880, 380, mix(clay, (0, 0, 0), 0.2), radius=8)
    c.rect(680, 320, 720, 346, BLACK, radius=4)
    for x, y in ((320, 300), (400, 280), (480, 285), (560, 300), (360, 420), (450, 440), (540, 430), (620, 400)):
        c.circle(x, y, 16, mix(clay, (0, 0, 0), 0.55))
    c.ell(450, 300, 120, 50, mix(clay, (255, 255, 255), 0.15))


def bagpipe(c):
    tartan = (160, 30, 40)
    for x0, length in ((560, 360), (620, 280), (680, 260)):
        c.line([(x0 - 60, 300), (x0 + length * 0.3, 300 - length)], BLACK, 16)
        c.circle(x0 + length * 0.3, 300 - length, 16, IVORY)
        for t in (0.35, 0.65):
            c.circle(x0 - 60 + (length * 0.3 + 60) * t, 300 - length * t, 11, IVORY)
    c.ell(480, 400, 210, 140, tartan)
    for k in range(-3, 4):
        x, y = 480 + k * 56, 400 + k * 38
        reach_y = 140 * math.sqrt(max(0.0, 1 - ((x - 480) / 210) ** 2)) - 6
        reach_x = 210 * math.sqrt(max(0.0, 1 - ((y - 400) / 140) ** 2)) - 6
        c.line([(x, 400 - reach_y), (x, 400 + reach_y)], (30, 60, 40), 10)
        c.line([(480 - reach_x, y), (480 + reach_x, y)], (30, 60, 40), 8)
    c.ell(480, 400, 210, 140, None, BLACK, 4)
    c.line([(330, 500), (300, 660)], BLACK, 20)
    for y in (560, 590, 620):
        c.circle(306, y, 5, IVORY)
    c.line([(320, 300), (240, 160)], BLACK, 10)
    c.rect(226, 140, 250, 160, IVORY, radius=4)


def shanai(c):
    straight_pipe(c, 520, (110, 60, 30), 0, tilt=-30, bore=30, bell_flare=80, mouth=_reed, holes=7,
                  flare_colour=BRASS)


def brass_section(c):
    with c.turned(0, 160, 20, 0.8) as t:
        french_horn(t)
    with c.turned(0, -150, 60, 0.85) as t:
        trombone(t)
    with c.turned(12, -40, -90, 0.8) as t:
        trumpet(t)
