#!/bin/sh
# Regenerates the demo fonts and the built-in font source from DejaVu
# (fonts-dejavu-core). Usage: tools/make-fonts.sh path/to/mvecgen
set -e
GEN=${1:?usage: make-fonts.sh MVECGEN}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
DEJAVU=/usr/share/fonts/truetype/dejavu
# Latin, Latin-1, Latin Extended-A, Greek, Cyrillic, punctuation, currency,
# letter-like symbols and number forms, and the replacement character.
RANGES=32-126,160-383,0x391-0x3A9,0x3B1-0x3C9,0x400-0x45F,0x2010-0x2027,0x2030-0x203A,0x2044,0x20AC,0x2116,0x2122,0x2153-0x215E,0x2160-0x2183,0xFFFD
mkdir -p "$ROOT/assets/fonts"
"$GEN" --font $DEJAVU/DejaVuSans.ttf --ranges $RANGES --out "$ROOT/assets/fonts/default.mvec"
"$GEN" --font $DEJAVU/DejaVuSans.ttf --ranges $RANGES --out "$ROOT/assets/fonts/arial.mvec"
"$GEN" --font $DEJAVU/DejaVuSans-Bold.ttf --ranges $RANGES --out "$ROOT/assets/fonts/arial_rounded.mvec"
"$GEN" --font $DEJAVU/DejaVuSans.ttf --ranges $RANGES --source "$ROOT/src/text/DefaultFontData.cpp"
