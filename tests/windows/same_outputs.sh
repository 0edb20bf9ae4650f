#!/usr/bin/env bash
# The Windows quibconv.exe, run under Wine, against the Linux quibconv on the same inputs: unpack
# and pack give the same bytes, on the example font and on a large generated one, and so do the
# picture commands on real atlases and on pictures past the encoder's budget, and make-font (its
# letters plain and styled, and the style found again); info --json parses and says the same; a
# damaged container gives the same message; check reports alike; preview draws the same picture;
# add-glyphs adds the same letters, composed and drawn, plain and styled, and replaces them.
#   tests/windows/same_outputs.sh LINUX_BUILD WINDOWS_BUILD EXAMPLES
# Wine's settings (WINEPREFIX and the rest) come from the caller, as for the Windows tests.
set -euo pipefail

linux=$(realpath "$1/bin/quibconv")
windows=$(realpath "$2/bin/quibconv.exe")
examples=$(realpath "$3")
generator=$(realpath "$1/bin/make-bench-font")
render_atlas=$(realpath "$1/bin/render_atlas")
bench_picture=$(realpath "$1/bin/make-bench-picture")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Runs a command in each of the two folders, lin/ with Linux's quibconv, win/ with Windows'.
both() {
  (cd "$work/lin" && "$linux" "$@") >"$work/lin.out" 2>"$work/lin.err" || true
  (cd "$work/win" && wine "$windows" "$@") >"$work/win.out" 2>"$work/win.err" || true
}

same_files() {
  local name
  for name in "$@"; do
    cmp -s "$work/lin/$name" "$work/win/$name" || fail "$name differs between Linux and Windows"
  done
}

# One font through unpack and pack, in both builds.
round_trip() {
  local container=$1 name
  name=$(basename "$container" .quib)
  rm -rf "$work/lin" "$work/win"
  mkdir -p "$work/lin" "$work/win"
  cp "$container" "$work/lin/"
  cp "$container" "$work/win/"
  both unpack "$name.quib"
  same_files "$name.xml" "$name.dds"
  rm "$work/lin/$name.quib" "$work/win/$name.quib"
  both pack "$name.dds"
  same_files "$name.quib"
  cmp -s "$container" "$work/win/$name.quib" || fail "$name: packing did not give the container back"
}

round_trip "$examples/tiny.quib"
"$generator" "$work/large.quib" 4096 16384 $((16 * 1024 * 1024))
round_trip "$work/large.quib"

# info --json: the same document, whichever build wrote it (file names aside).
both info --json large.quib
python3 -c '
import json, sys
lin, win = (json.load(open(f, encoding="utf-8")) for f in sys.argv[1:3])
sys.exit(0 if lin == win else 1)' "$work/lin.out" "$work/win.out" || fail "info --json differs or does not parse"

# A damaged container: the same message, line breaks aside.
head -c 100 "$work/lin/large.quib" >"$work/lin/damaged.quib"
cp "$work/lin/damaged.quib" "$work/win/damaged.quib"
both unpack damaged.quib
tr -d '\r' <"$work/win.err" | cmp -s - "$work/lin.err" ||
  fail "a damaged container's message differs: $(cat "$work/lin.err") / $(cat "$work/win.err")"

# The picture workflow on an atlas of DejaVu glyphs: the same compressed blocks and the same PNG
# bytes from both builds.
rm -rf "$work/lin" "$work/win"
mkdir -p "$work/lin" "$work/win"
"$render_atlas" /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$work/lin/atlas.png" 512
printf '%s\n' '<?xml version="1.0"?>' \
  '<font u1="0" size="21" u3="0" u4="0" u5="0" scaleW="512" scaleH="512" p="0"><chars/>' \
  '<kernings/><dds scaleW="512" scaleH="512" u1="0" size="0"/></font>' >"$work/lin/atlas.xml"
cp "$work/lin/atlas.png" "$work/lin/atlas.xml" "$work/win/"
both pack --png atlas.png
same_files atlas.quib
rm "$work/lin/atlas.png" "$work/win/atlas.png"
both unpack --png atlas.quib
same_files atlas.xml atlas.dds atlas.png
rm "$work/lin/atlas.dds" "$work/win/atlas.dds"
both texture atlas.png
same_files atlas.dds

# The encoder's every path: a coloured atlas of 1024 (where a build of libsquish on its SSE2 path
# once gave another byte), the same glyphs outlined, and noise and 16-colour lines in every block,
# which spend the encoder's budget of work and have the blocks after it fitted by range.
rm -rf "$work/lin" "$work/win"
mkdir -p "$work/lin" "$work/win"
"$render_atlas" /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$work/lin/coloured.png" 1024
"$render_atlas" /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$work/lin/outlined.png" 1024 outlined
"$bench_picture" noise "$work/lin/noise.png" 512
"$bench_picture" gradients "$work/lin/gradients.png" 512
cp "$work"/lin/*.png "$work/win/"
both texture coloured.png outlined.png noise.png gradients.png
same_files coloured.dds outlined.dds noise.dds gradients.dds

# Fonts made from DejaVu Sans: the same container, unpacked files and report from both builds, so
# that FreeType, HarfBuzz and the packer place and draw every glyph alike; at 32 pixels, at 13
# with padding and no spacing, and at the example font's 8 pixels with its values through --like.
rm -rf "$work/lin" "$work/win"
mkdir -p "$work/lin" "$work/win"
for folder in "$work/lin" "$work/win"; do
  cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$examples/tiny.quib" "$folder/"
done
both make-font DejaVuSans.ttf -o made.quib
same_files made.quib
tr -d '\r' <"$work/win.out" | cmp -s - "$work/lin.out" ||
  fail "make-font's report differs: $(cat "$work/lin.out") / $(cat "$work/win.out")"
both make-font DejaVuSans.ttf --unpacked --size 13 --padding 2 --spacing 0 -o unpacked.quib
same_files unpacked.xml unpacked.dds unpacked.png
both make-font DejaVuSans.ttf --like tiny.quib --chars cp1250 --texture auto -o like.quib
same_files like.quib
# Styled letters, and that style found again from the container: the same pictures and words.
both make-font DejaVuSans.ttf --unpacked --size 24 --outline 2 --outline-colour 402000 \
  --shadow 1,2,404040 --bold 0.5 -o styled.quib
same_files styled.xml styled.dds styled.png
both make-font DejaVuSans.ttf --size 24 --outline 2 --shadow 1,2 -o styled.quib
both make-font DejaVuSans.ttf --like styled.quib --match-style -o matched.quib
same_files matched.quib
tr -d '\r' <"$work/win.out" | cmp -s - "$work/lin.out" ||
  fail "--match-style's report differs: $(cat "$work/lin.out") / $(cat "$work/win.out")"

# check over the fonts just made and the example, against a Czech text, a catalogue and a text in
# UTF-16: the same report in text and in JSON (line ends aside), and the same error for a byte
# that is not UTF-8. Then a font of the characters those texts use.
for folder in "$work/lin" "$work/win"; do
  printf 'P\xc5\x99\xc3\xadli\xc5\xa1 \xc5\xbelu\xc5\xa5ou\xc4\x8dk\xc3\xbd k\xc5\xaf\xc5\x88\n\t\xc3\xbap\xc4\x9bl\r\n' >"$folder/cs.txt"
  printf 'msgid "Yes"\nmsgstr "Ano \\"\xc4\x8e\\""\n' >"$folder/cs.po"
  printf '\xff\xfeA\x00\x59\x01\n\x00' >"$folder/utf16.txt"
  printf 'ok\n\xc5' >"$folder/bad.txt"
done
for format in "" --json; do
  both check $format made.quib tiny.quib --text cs.txt cs.po utf16.txt
  tr -d '\r' <"$work/win.out" | cmp -s - "$work/lin.out" ||
    fail "check $format differs: $(cat "$work/lin.out") / $(cat "$work/win.out")"
done
both check made.quib --text bad.txt
tr -d '\r' <"$work/win.err" | cmp -s - "$work/lin.err" ||
  fail "check's error differs: $(cat "$work/lin.err") / $(cat "$work/win.err")"
both make-font DejaVuSans.ttf --chars-from cs.txt cs.po utf16.txt --chars 48-57 -o from-texts.quib
same_files from-texts.quib

# preview: the example font above the one made from DejaVu Sans, boxes and scale, the same picture
# and the same list of the letters the example lacks (it exits 1 for them).
for folder in "$work/lin" "$work/win"; do
  printf 'P\xc5\x99\xc3\xadli\xc5\xa1 \xc5\xbelu\xc5\xa5ou\xc4\x8dk\xc3\xbd k\xc5\xaf\xc5\x88\nAVA\n' >"$folder/page.txt"
done
both preview tiny.quib --text-file page.txt --compare made.quib --boxes --scale 3 -o preview.png
same_files preview.png
tr -d '\r' <"$work/win.err" | cmp -s - "$work/lin.err" ||
  fail "preview's list of missing letters differs: $(cat "$work/lin.err") / $(cat "$work/win.err")"

# Letters added to the made fonts: Latin Extended-A and Cyrillic, into a container and into the
# unpacked form, so that measuring, drawing, placing and kerning them agree too.
both add-glyphs made.quib --font DejaVuSans.ttf --chars U+0100-U+017F,U+0400-U+045F -o added.quib
same_files added.quib
tr -d '\r' <"$work/win.out" | cmp -s - "$work/lin.out" ||
  fail "add-glyphs' report differs: $(cat "$work/lin.out") / $(cat "$work/win.out")"
# Accented letters composed from a game's own letters and spacing marks (and the font file's
# marks where the game has none), and the same letters all drawn from the font file.
both make-font DejaVuSans.ttf --size 24 --chars 32-126,U+00A8,U+00B4,U+02C7,U+02DA -o marks.quib
both add-glyphs marks.quib --font DejaVuSans.ttf --chars U+00C0-U+017F -o composed.quib
same_files composed.quib
tr -d '\r' <"$work/win.out" | cmp -s - "$work/lin.out" ||
  fail "add-glyphs' composed letters differ: $(cat "$work/lin.out") / $(cat "$work/win.out")"
grep -q ': composed: ' "$work/lin.out" || fail "add-glyphs composed no letter: $(cat "$work/lin.out")"
both add-glyphs marks.quib --font DejaVuSans.ttf --chars U+00C0-U+017F --no-compose -o drawn.quib
same_files drawn.quib
both unpack like.quib
both add-glyphs like.xml --font DejaVuSans.ttf --chars U+0400-U+045F -o added.xml
same_files added.xml added.dds
# In the outlined and shadowed font's style, given and found in its letters: the same bytes and
# the same report of the style found.
both add-glyphs styled.quib --font DejaVuSans.ttf --chars U+0100-U+017F --outline 2 --shadow 1,2 \
  -o added-styled.quib
same_files added-styled.quib
both add-glyphs styled.quib --font DejaVuSans.ttf --chars U+0400-U+045F --match-style \
  -o added-matched.quib
same_files added-matched.quib
tr -d '\r' <"$work/win.out" | cmp -s - "$work/lin.out" ||
  fail "add-glyphs --match-style's report differs: $(cat "$work/lin.out") / $(cat "$work/win.out")"
# Letters drawn anew in place of the game's, and pictures put in as letters, one placed on the
# baseline and one where it is told: the same blocks cleared, places and report.
both preview tiny.quib --text A -o hand.png
same_files hand.png
both add-glyphs added.quib --font DejaVuSans.ttf --replace U+0041,U+0067,U+0159 \
  --glyph U+0158=hand.png --glyph U+0101=hand.png,1,-2,9 -o replaced.quib
same_files replaced.quib
tr -d '\r' <"$work/win.out" | cmp -s - "$work/lin.out" ||
  fail "add-glyphs --replace's report differs: $(cat "$work/lin.out") / $(cat "$work/win.out")"

[ "$failures" -eq 0 ] && echo "Windows and Linux builds give the same outputs"
exit $((failures > 0))
