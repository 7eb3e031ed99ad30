"""Pianos, organs, keyboard percussion and synthesizers."""

import math

from canvas import (ACCENT, BLACK, BRASS, BRASS_DARK, BRASS_LIGHT, IVORY, LINE, PANEL, RED, SILVER, SPRUCE,
                    SILVER_DARK, SILVER_LIGHT, WOOD, WOOD_DARK, WOOD_LIGHT, mix)

BLACK_KEY_AFTER = (0, 1, 3, 4, 5)  # within an octave of seven white keys


def keys(c, x0, y0, x1, y1, whites, white=IVORY, black=BLACK, first=0):
    """A keyboard seen from the front and a little above."""
    step = (x1 - x0) / whites
    c.rect(x0, y0, x1, y1, white)
    for i in range(1, whites):
        c.line([(x0 + i * step, y0), (x0 + i * step, y1)], LINE, 1.2)
    for i in range(whites - 1):
        if (i + first) % 7 in BLACK_KEY_AFTER:
            mid = x0 + (i + 1) * step
            c.rect(mid - step * 0.3, y0, mid + step * 0.3, y0 + (y1 - y0) * 0.6, black, radius=step * 0.08)


def grand(c, body=BLACK, lid=None, plate=BRASS, white=IVORY, black=BLACK):
    """A grand piano from its curved side, lid up."""
    lid = lid or mix(body, (255, 255, 255), 0.12)
    top, bottom = 330, 400
    c.poly([(260, top), (860, top), (790, top - 250), (760, top - 254)], lid)
    c.poly([(300, top), (820, top), (770, top - 190)], plate)
    for i in range(9):
        x = 330 + i * 52
        c.line([(x, top), (x + (770 - x) * 0.35, top - 70 + i * 2)], BRASS_DARK, 1.5)
    c.line([(560, top), (700, top - 150)], WOOD_DARK, 5)
    for x in (250, 640, 840):
        c.rect(x - 14, bottom - 4, x + 14, 560, body, radius=4)
        c.rect(x - 18, 548, x + 18, 566, BRASS)
    c.line([(430, bottom), (430, 520)], body, 6)
    c.rect(392, 518, 470, 530, BRASS, radius=3)
    c.rect(150, top, 260, bottom - 10, body, radius=6)
    keys(c, 120, top - 26, 260, top, 12, white, black)
    c.poly([(210, 248), (262, 248), (250, top - 26), (206, top - 26)], mix(body, (255, 255, 255), 0.2))
    c.rect(240, top, 880, bottom, body, radius=20)
    c.rect(240, top + 8, 880, top + 16, mix(body, (255, 255, 255), 0.25))


def upright(c, wood=WOOD, trim=WOOD_DARK, panel_mark=BRASS):
    """An upright piano from the front."""
    c.rect(200, 120, 800, 560, wood, radius=10)
    c.rect(190, 110, 810, 140, trim, radius=6)
    c.rect(240, 160, 760, 320, mix(wood, (0, 0, 0), 0.12), radius=8)
    c.ell(500, 240, 90, 46, mix(wood, (255, 255, 255), 0.18))
    c.ell(500, 240, 60, 26, panel_mark)
    c.rect(330, 282, 670, 318, trim, radius=4)
    c.rect(190, 340, 810, 372, trim, radius=4)
    keys(c, 214, 372, 786, 430, 28)
    c.rect(214, 430, 786, 448, trim)
    c.rect(240, 460, 760, 545, mix(wood, (0, 0, 0), 0.1), radius=8)
    for x in (470, 500, 530):
        c.rect(x - 8, 545, x + 8, 575, BRASS, radius=3)
    for x in (200, 760):
        c.rect(x, 560, x + 40, 590, trim, radius=4)


def stage_piano(c, case=RED, top=BLACK, legs=SILVER, white=IVORY, black=BLACK, x_stand=False):
    """A portable electric piano: a flat case on a stand."""
    c.rect(150, 250, 850, 330, top, radius=18)
    c.rect(180, 262, 820, 282, mix(top, (255, 255, 255), 0.2), radius=6)
    c.rect(150, 300, 850, 390, case, radius=12)
    keys(c, 176, 330, 824, 384, 30, white, black)
    c.rect(176, 380, 824, 390, mix(case, (0, 0, 0), 0.3))
    for i in range(6):
        c.circle(220 + i * 22, 272, 6, SILVER_LIGHT)
    if x_stand:
        c.line([(300, 400), (700, 590)], legs, 14)
        c.line([(700, 400), (300, 590)], legs, 14)
        c.circle(500, 495, 14, SILVER_DARK)
    else:
        for x in (200, 800):
            c.line([(x, 390), (x + (20 if x < 500 else -20), 590)], legs, 14)
            c.rect(x - 30, 585, x + 30, 596, legs, radius=4)


def harpsichord(c):
    """A harpsichord from its long side, painted lid up, two manuals."""
    body, lid_in = (48, 96, 84), (214, 170, 110)
    top, bottom = 320, 392
    c.poly([(250, top), (870, top), (880, top - 18), (280, top - 232)], body)
    c.poly([(270, top - 8), (850, top - 8), (290, top - 214)], lid_in)
    for i in range(5):
        c.circle(360 + i * 80, top - 60 - i * 10 + (i % 2) * 20, 16, RED)
        c.circle(372 + i * 80, top - 48 - i * 10 + (i % 2) * 20, 9, (236, 214, 90))
    c.line([(520, top), (470, top - 140)], WOOD_DARK, 5)
    c.poly([(240, top), (900, top), (880, bottom), (240, bottom)], body)
    c.rect(240, top + 10, 900, top + 18, BRASS)
    c.rect(130, top - 12, 250, bottom - 12, body, radius=6)
    keys(c, 110, top - 40, 250, top - 18, 12, BLACK, IVORY)
    keys(c, 110, top - 18, 250, top + 4, 12, BLACK, IVORY)
    for x in (200, 420, 640, 860):
        c.rect(x - 12, bottom, x + 12, 560, WOOD_DARK, radius=5)
        for y in (430, 480, 520):
            c.ell(x, y, 18, 10, WOOD_DARK)


def clavinet(c):
    """A compact keyboard with a hinged top and four legs."""
    c.rect(170, 230, 830, 300, (210, 120, 44), radius=10)
    c.rect(200, 244, 800, 262, (160, 84, 28), radius=4)
    for i in range(4):
        c.rect(660 + i * 34, 268, 680 + i * 34, 290, BLACK, radius=4)
    c.rect(170, 290, 830, 380, BLACK, radius=10)
    keys(c, 196, 310, 804, 372, 30)
    for x in (200, 380, 620, 800):
        c.line([(x, 380), (x, 600)], BLACK, 12)


def celesta(c):
    """A small cabinet keyboard with a lyre pedal."""
    wood = (110, 58, 36)
    c.rect(260, 110, 740, 540, wood, radius=12)
    c.rect(250, 100, 750, 126, mix(wood, (0, 0, 0), 0.25), radius=6)
    c.rect(300, 150, 700, 320, mix(wood, (255, 255, 255), 0.1), radius=10)
    for i in range(6):
        c.rect(326 + i * 60, 170, 368 + i * 60, 300, BRASS, radius=18)
        c.rect(336 + i * 60, 180, 358 + i * 60, 290, BRASS_LIGHT, radius=10)
    c.rect(250, 340, 750, 366, mix(wood, (0, 0, 0), 0.25), radius=4)
    keys(c, 270, 366, 730, 420, 21)
    c.line([(470, 540), (500, 600), (530, 540)], BRASS, 8)
    c.rect(480, 592, 520, 604, BRASS_DARK, radius=3)
    for x in (270, 700):
        c.rect(x, 540, x + 30, 600, mix(wood, (0, 0, 0), 0.25), radius=6)


def mallets(c, heads, pairs=((300, 180, 470, 90), (700, 180, 530, 90)), handle=WOOD_LIGHT, head=14):
    for x0, y0, x1, y1 in pairs:
        c.line([(x0, y0), (x1, y1)], handle, 6)
        c.circle(x1, y1, head, heads)


def bar_instrument(c, bar, bar_dark, tubes=None, tube_dark=None, frame=BLACK, count=15, rails=True):
    """Tuned bars in a row, longest at the left, with optional resonators and a frame."""
    lengths = [170 - i * 6 for i in range(count)]
    x0, x1, y = 180, 820, 250
    if tubes:
        step = (x1 - x0) / count
        for i, h in enumerate(lengths):
            cx = x0 + (i + 0.5) * step
            c.rect(cx - step * 0.28, y + h * 0.5, cx + step * 0.28, y + h * 0.5 + 40 + h * 1.1, tubes,
                   radius=6, edge=tube_dark, width=1.5)
    if rails:
        c.line([(x0 - 10, y + 28), (x1 + 10, y + 40)], frame, 8)
    c.bars(x0, x1, y - 0, [h * 0.82 for h in lengths], bar, gap=0.18, dark=bar_dark)
    for i in range(count):
        cx = x0 + (i + 0.5) * (x1 - x0) / count
        c.circle(cx, y + 18, 3, bar_dark)
    if rails:
        for x, lean in ((x0, -30), (x1, 30)):
            c.line([(x, y + 40), (x + lean, 600)], frame, 10)
            c.circle(x + lean, 604, 10, frame)


def glockenspiel(c):
    c.rect(160, 210, 840, 460, RED, radius=14)
    c.rect(176, 226, 824, 444, (140, 28, 30), radius=10)
    lengths = [200 - i * 8 for i in range(16)]
    c.bars(190, 810, 236, lengths, SILVER, gap=0.22, dark=SILVER_DARK)
    mallets(c, (240, 240, 240), ((380, 560, 470, 380), (640, 560, 560, 380)), head=12)


def vibraphone(c):
    bar_instrument(c, SILVER, SILVER_DARK, tubes=BRASS, tube_dark=BRASS_DARK, frame=SILVER_DARK)
    mallets(c, (96, 76, 176))


def marimba(c):
    bar_instrument(c, (150, 62, 40), (96, 36, 24), tubes=(70, 70, 76), tube_dark=(40, 40, 44), frame=WOOD_DARK)
    mallets(c, (222, 140, 60))


def xylophone(c):
    bar_instrument(c, WOOD_LIGHT, WOOD, frame=WOOD_DARK)
    mallets(c, RED, head=11)


def tubular_bells(c):
    c.rect(200, 90, 800, 116, SILVER_DARK, radius=6)
    for x in (220, 780):
        c.rect(x - 10, 100, x + 10, 580, SILVER_DARK, radius=4)
        c.rect(x - 60, 570, x + 60, 590, SILVER_DARK, radius=6)
    for i in range(9):
        x = 270 + i * 58
        c.rect(x - 16, 130, x + 16, 520 - i * 26, BRASS, radius=6, edge=BRASS_DARK, width=2)
        c.rect(x - 18, 130, x + 18, 146, SILVER, radius=4)
        c.line([(x - 6, 150), (x - 6, 500 - i * 26)], BRASS_LIGHT, 3)
    c.line([(830, 460), (700, 330)], WOOD_LIGHT, 8)
    c.rect(670, 300, 730, 340, (120, 90, 70), radius=10)


def dulcimer(c):
    c.poly([(160, 460), (840, 460), (720, 200), (280, 200)], WOOD)
    c.poly([(180, 448), (820, 448), (708, 212), (292, 212)], SPRUCE)
    for i in range(16):
        y = 220 + i * 14
        c.line([(280 - (y - 200) * 0.45, y), (720 + (y - 200) * 0.45, y)], SILVER_DARK, 1.2)
    for x in (380, 620):
        c.circle(x, 330, 30, WOOD_DARK)
        c.circle(x, 330, 20, SPRUCE)
    c.line([(440, 214), (400, 446)], WOOD_DARK, 6)
    c.line([(580, 214), (610, 446)], WOOD_DARK, 6)
    for x0, y0, x1, y1 in ((320, 620, 470, 480), (660, 620, 540, 480)):
        c.line([(x0, y0), (x1, y1)], WOOD_LIGHT, 5)
        c.ell(x1, y1, 16, 9, WOOD_DARK)


def music_box(c):
    wood = (150, 80, 44)
    c.poly([(220, 300), (780, 300), (740, 120), (260, 120)], mix(wood, (255, 255, 255), 0.15))
    c.poly([(240, 290), (760, 290), (728, 136), (272, 136)], (200, 40, 60))
    c.rect(200, 300, 800, 520, wood, radius=10)
    c.rect(230, 320, 770, 480, mix(wood, (0, 0, 0), 0.35), radius=8)
    c.rect(290, 340, 640, 400, BRASS, radius=24)
    for i in range(40):
        c.circle(305 + (i * 37) % 320, 352 + (i * 13) % 40, 3, BRASS_DARK)
    c.rect(290, 410, 640, 430, SILVER_DARK)
    for i in range(18):
        x = 300 + i * 19
        c.rect(x, 404, x + 12, 404 - 6 - (i % 5) * 2, SILVER)
    c.circle(700, 380, 30, BRASS_DARK)
    c.line([(800, 380), (860, 380), (860, 320)], SILVER, 10)
    c.circle(860, 316, 14, WOOD_DARK)


def organ_console(c, wood=WOOD_DARK, drawbars=((130, 70, 40), IVORY, BLACK), pulled=(5, 8, 3, 6, 2, 7, 4, 1, 6),
                  speaker=False):
    """A console organ: two manuals, drawbars, legs and pedals."""
    if speaker:
        c.rect(760, 170, 940, 600, mix(wood, (0, 0, 0), 0.15), radius=14)
        for y in (220, 330):
            c.rect(784, y, 916, y + 80, BLACK, radius=8)
            for k in range(6):
                c.line([(790, y + 10 + k * 12), (910, y + 10 + k * 12)], mix(wood, (255, 255, 255), 0.2), 2)
        c.rect(784, 450, 916, 570, BLACK, radius=8)
    c.rect(150, 150, 720, 300, wood, radius=10)
    c.rect(170, 170, 700, 230, mix(wood, (0, 0, 0), 0.4), radius=6)
    for i, pull in enumerate(pulled):
        x = 200 + i * 26
        colour = drawbars[0] if i < 2 else (drawbars[2] if i in (4, 6, 7) else drawbars[1])
        c.rect(x, 180, x + 16, 192 + pull * 4, colour, radius=4)
    for i in range(9):
        x = 460 + i * 24
        c.rect(x, 180, x + 16, 224, [IVORY, RED, BLACK][i % 3], radius=3)
    keys(c, 160, 236, 710, 266, 28)
    keys(c, 160, 270, 710, 300, 28)
    c.rect(140, 296, 730, 420, wood, radius=8)
    c.rect(170, 320, 700, 400, mix(wood, (255, 255, 255), 0.1), radius=10)
    for x in (170, 680):
        c.rect(x, 420, x + 30, 560, wood, radius=6)
    c.poly([(160, 560), (710, 560), (740, 600), (130, 600)], mix(wood, (0, 0, 0), 0.25))
    for i in range(13):
        c.rect(170 + i * 42, 566, 196 + i * 42, 592, IVORY if i % 2 == 0 else BLACK, radius=3)


def church_organ(c):
    c.rect(140, 90, 860, 470, (120, 70, 40), radius=12)
    c.poly([(140, 100), (500, 30), (860, 100)], (120, 70, 40))
    heights = [200, 240, 280, 320, 350, 320, 280, 240, 200]
    for group, (start, width) in enumerate(((170, 200), (400, 200), (630, 200))):
        count = 7
        for i in range(count):
            h = heights[(i + group * 2) % len(heights)] - group % 2 * 40 - abs(i - 3) * 18 + (40 if group == 1 else 0)
            x = start + i * width / count
            c.rect(x + 3, 420 - h, x + width / count - 3, 420, SILVER, radius=8, edge=SILVER_DARK, width=1.5)
            c.poly([(x + 6, 380), (x + width / count - 6, 380), (x + width / (2 * count), 364)], BLACK)
            c.line([(x + 9, 426 - h), (x + 9, 360)], SILVER_LIGHT, 2)
    c.rect(130, 420, 870, 470, mix((120, 70, 40), (0, 0, 0), 0.3), radius=6)
    c.rect(300, 470, 700, 600, (100, 56, 30), radius=8)
    keys(c, 320, 490, 680, 516, 21)
    keys(c, 320, 520, 680, 546, 21)
    for i in range(8):
        c.circle(330 + i * 48, 570, 9, IVORY if i % 2 else RED)


def reed_organ(c):
    wood = (128, 72, 40)
    c.rect(250, 60, 750, 120, wood, radius=10)
    c.ell(500, 150, 130, 70, mix(wood, (255, 255, 255), 0.1))
    c.ell(500, 150, 100, 48, (190, 210, 220))
    c.rect(220, 210, 780, 340, wood, radius=10)
    for i in range(10):
        c.circle(260 + i * 53, 240, 10, IVORY)
        c.rect(252 + i * 53, 250, 268 + i * 53, 262, BLACK)
    keys(c, 240, 290, 760, 340, 25)
    c.rect(210, 340, 790, 560, wood, radius=10)
    c.rect(250, 370, 750, 470, mix(wood, (0, 0, 0), 0.2), radius=8)
    for x in (330, 590):
        c.poly([(x, 560), (x + 80, 560), (x + 90, 520), (x - 10, 520)], (120, 30, 40))
    for x in (220, 740):
        c.rect(x, 560, x + 40, 600, mix(wood, (0, 0, 0), 0.3), radius=6)


def synth(c, panel=PANEL, cheeks=WOOD, accent=ACCENT, wave="square", whites=29, knob_rows=2, sliders=0,
          screen=True, stand=False):
    """A synthesizer: a panel of knobs and a display showing its voice, keys below, wooden or metal cheeks."""
    c.rect(130, 170, 870, 420, cheeks, radius=16)
    c.rect(160, 180, 840, 330, panel, radius=10)
    c.rect(160, 330, 840, 410, mix(panel, (0, 0, 0), 0.3), radius=6)
    keys(c, 170, 336, 830, 404, whites)
    c.rect(160, 186, 840, 194, accent)
    if screen:
        c.rect(180, 206, 360, 310, (18, 22, 28), radius=8)
        _wave(c, 190, 258, 160, 38, wave, accent)
    cols = 8 if sliders == 0 else 5
    for row in range(knob_rows):
        for k in range(cols):
            x, y = 400 + k * 52, 226 + row * 54
            c.circle(x, y, 17, (28, 30, 36))
            c.circle(x, y, 12, SILVER if (k + row) % 3 else accent)
            ang = -2.2 + ((k * 7 + row * 3) % 9) * 0.5
            c.line([(x, y), (x + 10 * math.cos(ang), y + 10 * math.sin(ang))], BLACK, 3)
    for s in range(sliders):
        x = 670 + s * 30
        c.rect(x - 3, 210, x + 3, 316, BLACK)
        c.rect(x - 11, 228 + (s * 29) % 70, x + 11, 244 + (s * 29) % 70, IVORY, radius=3)
    if stand:
        c.line([(300, 420), (700, 600)], SILVER_DARK, 14)
        c.line([(700, 420), (300, 600)], SILVER_DARK, 14)


def _wave(c, x, y, w, a, kind, colour):
    pts = []
    for i in range(121):
        t = i / 120
        if kind == "square":
            v = 1 if (t * 3) % 1 < 0.5 else -1
        elif kind == "saw":
            v = 1 - 2 * ((t * 3) % 1)
        elif kind == "sweep":
            v = math.sin(t * t * 40) * (0.3 + 0.7 * t)
        elif kind == "pad":
            v = 0.6 * math.sin(t * 12) + 0.35 * math.sin(t * 31)
        elif kind == "voice":
            v = math.sin(t * 25) * math.sin(t * math.pi)
        else:
            v = math.sin(t * 6 * math.pi)
        pts.append((x + t * w, y - v * a))
    if kind in ("square", "saw"):
        c.line(pts, colour, 3)
    else:
        c.curve(pts[::3], colour, 3)


def accordion(c, body=RED, bellows=(40, 40, 48), left_buttons=True):
    c.rect(180, 140, 330, 540, body, radius=14)
    keys_x0, keys_x1 = 200, 300
    c.rect(keys_x0, 160, keys_x1, 520, IVORY)
    for i in range(1, 18):
        y = 160 + i * 20
        c.line([(keys_x0, y), (keys_x1, y)], LINE, 1.2)
        if i % 7 not in (3, 0):
            c.rect(keys_x0 + 40, y - 6, keys_x1, y + 6, BLACK, radius=2)
    for i in range(9):
        x0 = 330 + i * 44
        c.poly([(x0, 150), (x0 + 22, 130), (x0 + 44, 150), (x0 + 44, 530), (x0 + 22, 550), (x0, 530)],
               bellows if i % 2 == 0 else mix(bellows, (255, 255, 255), 0.18))
        c.line([(x0 + 22, 130), (x0 + 22, 550)], (200, 200, 210), 2)
    c.rect(726, 140, 846, 540, body, radius=14)
    if left_buttons:
        for r in range(6):
            for k in range(3):
                c.circle(760 + k * 28, 190 + r * 56 + k * 10, 10, IVORY)
    c.line([(200, 600), (330, 540)], BLACK, 10)
    c.rect(170, 180, 186, 500, BRASS, radius=6)


def bandoneon(c):
    wood = (40, 34, 36)
    for x0 in (170, 690):
        c.rect(x0, 180, x0 + 140, 500, wood, radius=18)
        c.rect(x0 + 14, 196, x0 + 126, 484, (92, 72, 60), radius=12)
        for r in range(6):
            for k in range(4):
                c.circle(x0 + 30 + k * 26, 230 + r * 44 + (k % 2) * 14, 9, IVORY)
    for i in range(8):
        x0 = 310 + i * 47.5
        c.poly([(x0, 190), (x0 + 24, 170), (x0 + 47.5, 190), (x0 + 47.5, 490), (x0 + 24, 510), (x0, 490)],
               BLACK if i % 2 == 0 else (70, 70, 80))
        c.line([(x0 + 24, 170), (x0 + 24, 510)], RED, 2)
    c.line([(240, 170), (240, 130), (760, 130), (760, 170)], (140, 100, 60), 8)


def harmonica(c):
    with c.turned(8) as h:
        h.rect(180, 280, 820, 420, SILVER, radius=14)
        h.rect(180, 330, 820, 370, WOOD_LIGHT)
        for i in range(10):
            h.rect(214 + i * 60, 338, 248 + i * 60, 362, BLACK, radius=3)
        h.rect(196, 292, 804, 322, SILVER_LIGHT, radius=10)
        h.line([(200, 392), (800, 392)], SILVER_DARK, 3)
        for i in range(4):
            h.circle(230 + i * 180, 305, 5, SILVER_DARK)
