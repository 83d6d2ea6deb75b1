#!/usr/bin/env python3
"""Writes src/text/char_width_table.inc, the character properties the column
module reads: screen width, cluster class, Extended_Pictographic and whether
the character belongs to a word, as sorted ranges of one property byte.

The inputs are the Unicode data files of Debian's unicode-data package
(apt-get install unicode-data). The output is committed, so building needs
neither the package nor this script; run it again only to move to a newer
Unicode version:

    tools/gen-char-table.py [UNICODE_DIR] > src/text/char_width_table.inc
    tools/gen-char-table.py --break-tests [UNICODE_DIR] \
        > tests/text/grapheme_break_cases.inc

The second form writes the cases of auxiliary/GraphemeBreakTest.txt that the
column module follows, for its test: all but those of the rules it leaves
out (GB3, CR LF as one, and GB9b, Prepend).

The rules (docs/file-forms.md, "Columns", says why each is so):
  width 0  Mn, Me; Cf but U+00AD and the prepended concatenation marks;
           U+200B; Hangul Jamo vowels and finals (cluster classes V and T)
  width 2  East Asian Wide and Fullwidth, the unassigned code points of the
           blocks that default to Wide, and WIDE_AS_DRAWN
  width 1  the rest (controls too: the editor shows them as symbols)
  class    the Grapheme_Cluster_Break value, except that a zero-width
           format character (Control in the data, U+200B, U+FEFF, the
           bidirectional marks) is Extend, so it stays with the character
           before it, and Prepend is not followed (Other, or Extend when
           zero-width)
  word     General_Category L* or N*
"""
import os
import re
import sys

ARGS = [a for a in sys.argv[1:] if not a.startswith("--")]
UNICODE_DIR = ARGS[0] if ARGS else "/usr/share/unicode"
# Rules of GraphemeBreakTest.txt that the column module does not follow.
RULES_LEFT_OUT = ("[3.0]", "[9.2]")
MAX_CP = 0x10FFFF

# Cluster classes; the numbers are the ones of columns.cpp's enum.
CLASSES = {
    "Other": 0, "Control": 1, "Extend": 2, "ZWJ": 3, "Regional_Indicator": 4,
    "SpacingMark": 5, "L": 6, "V": 7, "T": 8, "LV": 9, "LVT": 10,
}
# Blocks whose unassigned code points are Wide (EastAsianWidth.txt's header).
WIDE_DEFAULTS = [(0x3400, 0x4DBF), (0x4E00, 0x9FFF), (0xF900, 0xFAFF),
                 (0x20000, 0x2FFFD), (0x30000, 0x3FFFD)]
# Wide on the terminals the editor is tested on (the C library draws them so,
# and tmux with it) though not in this data: the circled numbers on black
# squares (Ambiguous) and the Yijing hexagrams (Wide from Unicode 16).
WIDE_AS_DRAWN = [(0x3248, 0x324F), (0x4DC0, 0x4DFF)]


def path(*parts):
    return os.path.join(UNICODE_DIR, *parts)


def ranges_of(filename):
    """Yields (first, last, value) for each data line of a property file."""
    with open(filename, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            fields = [x.strip() for x in line.split(";")]
            span = fields[0].split("..")
            first = int(span[0], 16)
            last = int(span[-1], 16)
            yield first, last, fields[1]


def unicode_version():
    with open(path("ReadMe.txt"), encoding="utf-8") as f:
        m = re.search(r"Version (\d+\.\d+\.\d+)", f.read())
    return m.group(1) if m else "unknown"


def main():
    category = ["Cn"] * (MAX_CP + 1)
    with open(path("UnicodeData.txt"), encoding="utf-8") as f:
        range_start = None
        for line in f:
            fields = line.split(";")
            cp = int(fields[0], 16)
            name, gc = fields[1], fields[2]
            if name.endswith(", First>"):
                range_start = cp
                continue
            if name.endswith(", Last>") and range_start is not None:
                for c in range(range_start, cp + 1):
                    category[c] = gc
                range_start = None
                continue
            category[cp] = gc

    wide = [False] * (MAX_CP + 1)
    for first, last in WIDE_DEFAULTS:
        for c in range(first, last + 1):
            wide[c] = True
    for first, last, value in ranges_of(path("EastAsianWidth.txt")):
        for c in range(first, last + 1):
            wide[c] = value in ("W", "F")
    for first, last in WIDE_AS_DRAWN:
        for c in range(first, last + 1):
            wide[c] = True

    gcb = ["Other"] * (MAX_CP + 1)
    for first, last, value in ranges_of(path("auxiliary", "GraphemeBreakProperty.txt")):
        for c in range(first, last + 1):
            gcb[c] = value

    pictographic = [False] * (MAX_CP + 1)
    for first, last, value in ranges_of(path("emoji", "emoji-data.txt")):
        if value == "Extended_Pictographic":
            for c in range(first, last + 1):
                pictographic[c] = True

    def width(c):
        gc = category[c]
        if gc in ("Mn", "Me") or c == 0x200B or gcb[c] in ("V", "T"):
            return 0
        if gc == "Cf" and c != 0x00AD and gcb[c] != "Prepend":
            return 0
        return 2 if wide[c] else 1

    def cluster_class(c, w):
        g = gcb[c]
        if g in ("CR", "LF", "Control"):
            return "Extend" if w == 0 and category[c] == "Cf" else "Control"
        if g == "Prepend":
            return "Extend" if w == 0 else "Other"
        return g

    def props(c):
        if 0xD800 <= c <= 0xDFFF:
            return 1 | (CLASSES["Control"] << 2)  # never decoded; kept whole
        w = width(c)
        value = w | (CLASSES[cluster_class(c, w)] << 2)
        if pictographic[c]:
            value |= 0x40
        if category[c][0] in ("L", "N"):
            value |= 0x80
        return value

    default = props(0x0378)  # an unassigned code point outside the Wide blocks
    rows = []
    start = 0
    current = props(0)
    for c in range(1, MAX_CP + 2):
        value = props(c) if c <= MAX_CP else None
        if value != current:
            if current != default:
                rows.append((start, c - 1, current))
            start, current = c, value

    out = sys.stdout
    out.write("// Generated by tools/gen-char-table.py from the Unicode Character Database\n")
    out.write(f"// {unicode_version()} (UnicodeData.txt, EastAsianWidth.txt,\n")
    out.write("// auxiliary/GraphemeBreakProperty.txt, emoji/emoji-data.txt). Do not edit.\n")
    out.write("// Each row: first and last code point, and the property byte\n")
    out.write("//   bits 0-1 width, bits 2-5 cluster class, bit 6 Extended_Pictographic,\n")
    out.write("//   bit 7 word character.\n")
    out.write("// Code points in no row have the property byte kDefaultCharProperties.\n")
    out.write(f'inline constexpr char kUnicodeVersion[] = "{unicode_version()}";\n')
    out.write(f"inline constexpr std::uint8_t kDefaultCharProperties = 0x{default:02X};\n")
    out.write("inline constexpr CharPropertyRange kCharPropertyRanges[] = {\n")
    for first, last, value in rows:
        out.write(f"    {{0x{first:05X}, 0x{last:05X}, 0x{value:02X}}},\n")
    out.write("};\n")


def break_tests():
    out = sys.stdout
    out.write("// Generated by tools/gen-char-table.py --break-tests from\n")
    out.write(f"// auxiliary/GraphemeBreakTest.txt of Unicode {unicode_version()}, without\n")
    out.write("// the cases of rules GB3 and GB9b, which the column module leaves out.\n")
    out.write("// Each row: the UTF-8 bytes and their count, the boundaries and their\n")
    out.write("// count. Do not edit.\n")
    with open(path("auxiliary", "GraphemeBreakTest.txt"), encoding="utf-8") as f:
        for line in f:
            body, _, comment = line.partition("#")
            if not body.strip() or any(rule in comment for rule in RULES_LEFT_OUT):
                continue
            text = bytearray()
            bounds = []
            for token in body.split():
                if token == "\u00f7":
                    bounds.append(len(text))
                elif token != "\u00d7":
                    text += chr(int(token, 16)).encode("utf-8")
            data = "".join(f"\\x{b:02X}" for b in text)
            marks = ", ".join(str(b) for b in bounds)
            out.write(f'    {{"{data}", {len(text)}, {{{marks}}}, {len(bounds)}}},\n')


if __name__ == "__main__":
    if "--break-tests" in sys.argv[1:]:
        break_tests()
    else:
        main()
