"""Writes "Torvik Song": AR PL UMing CN with SimSun's vertical metrics.

SimSun's ascent + descent is exactly one em with no line gap, which makes its 9 pt
dialog base units 6x12 at 96 dpi. UMing as shipped is taller (6x13), so the dialog
font it stands in for would lay the window out larger than Windows does. Only the
vertical metrics and the names change; the glyphs stay UMing's.

Run with Debian's own python3 (/usr/bin/python3), which has fontTools.
Usage: make_song_font.py <output .ttf>
"""
import sys

from fontTools.ttLib import TTCollection

SOURCE = "/usr/share/fonts/truetype/arphic/uming.ttc"
SOURCE_FAMILY = "AR PL UMing CN"
FAMILY = "Torvik Song"
ASCENT_256THS, DESCENT_256THS = 220, 36  # of the em; together one em


def song_font():
    for font in TTCollection(SOURCE).fonts:
        if font["name"].getDebugName(1) == SOURCE_FAMILY:
            return font
    raise SystemExit(f"{SOURCE_FAMILY} is not in {SOURCE}")


def main(out_path):
    font = song_font()
    em = font["head"].unitsPerEm
    ascent = round(em * ASCENT_256THS / 256)
    descent = em - ascent
    hhea, os2 = font["hhea"], font["OS/2"]
    hhea.ascent, hhea.descent, hhea.lineGap = ascent, -descent, 0
    os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap = ascent, -descent, 0
    os2.usWinAscent, os2.usWinDescent = ascent, descent
    names = font["name"]
    for record in list(names.names):
        if record.nameID in (1, 3, 4, 6, 16):
            text = FAMILY.replace(" ", "") if record.nameID == 6 else FAMILY
            names.setName(text, record.nameID, record.platformID, record.platEncID, record.langID)
    font.save(out_path)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        raise SystemExit("usage: make_song_font.py <output .ttf>")
    main(sys.argv[1])
