#!/usr/bin/python3
"""Draws the SOUNDS page's instrument pictures into assets/pictures/: one
for each General MIDI program that has its own picture ("000.png" ...), one
for each factory kit family ("D000.png" ...) and "DUNIQUE.png" for a full
kit. Every picture is drawn from the shapes in tools/pictures/, in one
outlined, top-lit style on a transparent ground.

    make_pictures.py [OUT_DIR] [--sheet FILE]

--sheet also writes a contact sheet of all pictures with their names."""

import argparse
import sys
from functools import partial
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent / "pictures"))

from PIL import Image, ImageDraw, ImageFont  # noqa: E402

import keyboards as k  # noqa: E402
import percussion as p  # noqa: E402
import strings as s  # noqa: E402
import voices as v  # noqa: E402
import winds as w  # noqa: E402
from canvas import (BLACK, BLUE, BRASS, IVORY, RED, SILVER, SILVER_DARK, SPRUCE, WOOD,  # noqa: E402
                    WOOD_DARK, WOOD_LIGHT, Canvas, finish)

SUNBURST = (150, 70, 30)
CHERRY = (170, 30, 40)
OLIVE = (96, 110, 60)
PURPLE = (110, 70, 160)

def ensemble(c, second=False):
    """Strings together: two violins over a cello, or a violin and viola over a bass."""
    with c.turned(0, -170, -40, 0.7) as t:
        s.violin(t, bow=False, tilt=25)
    with c.turned(0, 170, -40, 0.7) as t:
        s.violin(t, varnish=(130, 60, 30) if second else (176, 76, 30), bow=False, tilt=-25)
    with c.turned(0, 0, 60, 0.85) as t:
        (s.double_bass if second else s.cello)(t, bow=False)


# Programs that show another program's picture have none of their own.
PROGRAMS = {
    0: partial(k.grand),
    1: partial(k.grand, body=(40, 36, 34), plate=(236, 196, 100), lid=(80, 70, 64)),
    2: partial(k.grand, body=(232, 230, 224), lid=(250, 248, 244), plate=(200, 160, 70)),
    3: partial(k.upright, wood=(150, 96, 50)),
    4: partial(k.stage_piano),
    5: partial(k.stage_piano, case=SILVER, top=(70, 74, 84), legs=BLACK, x_stand=True),
    6: k.harpsichord,
    7: k.clavinet,
    8: k.celesta,
    9: k.glockenspiel,
    10: k.music_box,
    11: k.vibraphone,
    12: k.marimba,
    13: k.xylophone,
    14: k.tubular_bells,
    15: k.dulcimer,
    16: partial(k.organ_console),
    17: partial(k.organ_console, wood=(170, 110, 60), pulled=(8, 8, 8, 0, 0, 0, 0, 0, 0)),
    18: partial(k.organ_console, wood=(60, 40, 30), speaker=True),
    19: k.church_organ,
    20: k.reed_organ,
    21: k.accordion,
    22: k.harmonica,
    23: k.bandoneon,
    24: partial(s.acoustic, slotted=True, top_wood=(236, 200, 140)),
    25: partial(s.acoustic, top_wood=SPRUCE, pickguard=(60, 30, 20), dread=True),
    26: s.archtop,
    27: partial(s.solid_body, colour=SUNBURST),
    28: partial(s.solid_body, colour=(210, 170, 60), shape="single", guard=(30, 30, 30), pickups=2),
    29: partial(s.solid_body, colour=CHERRY, guard=None, pickups=2, board=WOOD_LIGHT),
    30: partial(s.solid_body, colour=BLACK, shape="vee", guard=None, pickups=2, head_colour=BLACK),
    31: partial(s.solid_body, colour=BLUE, board=WOOD_LIGHT, sparkle=True),
    32: partial(s.double_bass),
    33: partial(s.solid_body, colour=SUNBURST, shape="offset", bass=True, pickups=2),
    34: partial(s.solid_body, colour=CHERRY, bass=True, pickups=1, guard=IVORY),
    35: partial(s.solid_body, colour=(190, 120, 60), shape="offset", bass=True, pickups=2, guard=None, fretless=True),
    36: partial(s.solid_body, colour=BLACK, shape="offset", bass=True, pickups=2, guard=(200, 200, 200), board=WOOD_LIGHT),
    37: partial(s.solid_body, colour=OLIVE, shape="double", bass=True, pickups=2, guard=None, board=WOOD_LIGHT),
    38: partial(k.synth, wave="saw", whites=22, knob_rows=2),
    39: partial(k.synth, panel=(190, 190, 196), cheeks=BLACK, accent=RED, wave="saw", whites=22, sliders=4),
    40: partial(s.violin),
    41: partial(s.violin, varnish=(130, 60, 30), tilt=30),
    42: s.cello,
    43: partial(s.double_bass, bow=True, varnish=(110, 52, 26)),
    44: partial(s.violin, tremolo=True, tilt=50),
    45: partial(s.violin, bow=False, plucked=True, tilt=20),
    46: s.harp,
    47: p.timpani,
    48: ensemble,
    49: partial(ensemble, second=True),
    50: partial(k.synth, panel=PURPLE, wave="sine", sliders=5),
    51: partial(k.synth, panel=(40, 44, 50), cheeks=WOOD_DARK, accent=(236, 150, 60), wave="pad", knob_rows=1,
                sliders=5),
    52: v.choir,
    54: v.microphone,
    55: v.orchestra_hit,
    56: w.trumpet,
    57: w.trombone,
    58: w.tuba,
    59: partial(w.trumpet, colour=SILVER, dark=SILVER_DARK, light=(240, 244, 248), mute=True),
    60: w.french_horn,
    61: w.brass_section,
    62: partial(k.synth, panel=(70, 50, 40), accent=BRASS, wave="saw", sliders=3),
    63: partial(k.synth, panel=(30, 30, 36), cheeks=SILVER_DARK, accent=BRASS, wave="square", knob_rows=1,
                sliders=5),
    64: w.soprano_sax,
    65: partial(w.saxophone),
    66: partial(w.saxophone, colour=(200, 150, 50), size=1.08),
    67: w.baritone_sax,
    68: w.oboe,
    69: w.english_horn,
    70: w.bassoon,
    71: w.clarinet,
    72: partial(w.flute, length=420, tilt=24),
    73: w.flute,
    74: w.recorder,
    75: w.pan_flute,
    76: w.bottles,
    77: w.shakuhachi,
    78: w.tin_whistle,
    79: w.ocarina,
    80: partial(k.synth, panel=(36, 38, 44), accent=(240, 90, 60), wave="square", whites=22, stand=True),
    88: partial(k.synth, panel=(40, 60, 96), accent=(160, 220, 250), wave="pad", sliders=4),
    95: partial(k.synth, panel=(30, 34, 40), cheeks=(80, 80, 90), accent=(170, 110, 240), wave="sweep"),
    104: s.sitar,
    105: s.banjo,
    106: s.shamisen,
    107: s.koto,
    108: s.kalimba,
    109: w.bagpipe,
    110: s.fiddle,
    111: w.shanai,
    112: p.tinkle_bell,
    113: p.agogo,
    114: p.steel_pan,
    115: p.woodblock,
    116: p.taiko,
    117: p.melodic_toms,
    118: p.synth_drum,
    119: p.reverse_cymbal,
}

KITS = {
    "D000": partial(p.drum_kit),
    "D008": partial(p.drum_kit, shell=WOOD, cymbals=2),
    "D016": partial(p.drum_kit, shell=BLACK, double=True, cymbals=4, logo=RED),
    "D024": p.electronic_kit,
    "D025": p.drum_machine,
    "D032": partial(p.drum_kit, shell=(150, 156, 170), toms=1, cymbals=2, size=0.85),
    "D040": p.brushes,
    "D048": p.concert_drums,
    "D056": p.sfx_speaker,
    "DUNIQUE": partial(p.drum_kit, shell=(212, 160, 50), toms=3, cymbals=4, logo=PURPLE),
}


def pictures():
    """(file stem, drawing) for every picture, programs first."""
    for program, drawing in sorted(PROGRAMS.items()):
        yield f"{program:03d}", drawing
    yield from KITS.items()


def contact_sheet(named, out):
    columns, cell = 10, (170, 112)
    rows = (len(named) + columns - 1) // columns
    sheet = Image.new("RGB", (columns * cell[0], rows * cell[1]), (24, 26, 30))
    font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 11)
    draw = ImageDraw.Draw(sheet)
    for i, (name, picture) in enumerate(named):
        x, y = (i % columns) * cell[0], (i // columns) * cell[1]
        thumb = picture.convert("RGBA")
        thumb.thumbnail((cell[0] - 6, cell[1] - 18))
        sheet.paste(thumb, (x + 3, y + 2), thumb)
        draw.text((x + 4, y + cell[1] - 15), name, font=font, fill=(200, 200, 200))
    sheet.save(out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out", nargs="?", default=str(Path(__file__).resolve().parent.parent / "assets" / "pictures"))
    parser.add_argument("--sheet")
    args = parser.parse_args()
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    named = []
    for name, drawing in pictures():
        canvas = Canvas()
        drawing(canvas)
        picture = finish(canvas)
        picture.save(out / f"{name}.png", optimize=True)
        named.append((name, picture))
    if args.sheet:
        contact_sheet(named, args.sheet)


if __name__ == "__main__":
    main()
