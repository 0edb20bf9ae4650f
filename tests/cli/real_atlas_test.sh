#!/usr/bin/env bash
# A real font atlas through the picture workflow: glyphs of a Debian font rendered into an RGBA
# picture, packed with --png, unpacked with --png. Prints the quality and checks it (alpha at least
# 40 dB PSNR, colour at least 35 dB), checks that packing the unpacked picture again gives the same
# container, and that ImageMagick's DDS reader, given a copy of the texture whose header flags are
# the usual ones, sees exactly the pixels of the unpacked picture. Last, that real atlases never
# reach the encoder's bound on work: their textures keep their pinned bytes.
#
# real_atlas_test.sh RENDER_ATLAS QUIBCONV FONT.ttf
set -euo pipefail
render_atlas=$1
quibconv=$2
font=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

size=1024
"$render_atlas" "$font" original.png $size
mkdir font
cp original.png font/atlas.png
cat >font/atlas.xml <<XML
<?xml version="1.0"?>
<font u1="0" size="42" u3="0" u4="0" u5="0" scaleW="$size" scaleH="$size" p="0">
<chars/><kernings/>
<dds scaleW="$size" scaleH="$size" u1="0" size="0"/>
</font>
XML

"$quibconv" pack --png font/atlas.png
cp font/atlas.quib first.quib
rm font/atlas.png
"$quibconv" unpack --png font/atlas.quib
[ -s font/atlas.png ] && [ -s font/atlas.dds ] && [ -s font/atlas.xml ]

# PSNR of one part of the picture, by ImageMagick's compare (it prints "inf" for equal pictures).
psnr() {
  local part=$1
  convert original.png $part original-part.png
  convert font/atlas.png $part unpacked-part.png
  compare -metric PSNR original-part.png unpacked-part.png null: 2>&1 || true
}
alpha=$(psnr "-alpha extract")
colour=$(psnr "-alpha off")
echo "real atlas ${size}x${size}: alpha PSNR $alpha dB, colour PSNR $colour dB"
at_least() { awk -v value="$1" -v floor="$2" 'BEGIN { exit !(value == "inf" || value + 0 >= floor) }'; }
at_least "$alpha" 40 || { echo "alpha PSNR $alpha dB is below 40 dB" >&2; exit 1; }
at_least "$colour" 35 || { echo "colour PSNR $colour dB is below 35 dB" >&2; exit 1; }

# The untouched picture packs to the same container.
"$quibconv" pack --png font/atlas.png
cmp first.quib font/atlas.quib

# ImageMagick refuses the texture's own header, so its copy gets the flags readers expect:
# width, linear size (the payload's length) and DDSCAPS_TEXTURE.
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
patch32() { printf "$(le32 "$3")" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }
cp font/atlas.dds standard.dds
patch32 standard.dds 8 $((0x81007))
patch32 standard.dds 20 $(($(stat -c %s standard.dds) - 128))
patch32 standard.dds 108 $((0x1000))
convert dds:standard.dds png32:imagemagick.png
differing=$(compare -metric AE imagemagick.png font/atlas.png null: 2>&1 || true)
echo "pixels where ImageMagick's decoding differs: $differing"
[ "$differing" = 0 ]

# Real atlases are encoded at the best quality throughout: the textures of the coloured atlases at
# three sizes, and of the same glyphs over dark outlines (the costliest real atlas), are the bytes
# the encoder gave before it had a bound on its work. A FreeType or libsquish of another version
# changes them too: then make sure the bound is not what moved before pinning them again.
mkdir pinned
while read -r digest style size; do
  picture=pinned/$style$size.png
  "$render_atlas" "$font" "$picture" "$size" "$style"
  "$quibconv" -q texture "$picture"
  got=$(sha256sum "${picture%.png}.dds" | cut -d' ' -f1)
  [ "$got" = "$digest" ] || { echo "$style atlas of $size: texture $got, pinned $digest" >&2; exit 1; }
done <<'PINNED'
3237947cfdc7fccfb902781aec9abf393bfeec41a0edf4b4f02b5ee0ffad6555 coloured 512
848f485c089c81f47202c935e58982b8347206c5908d20438e8ba1ac6fb7f8dd coloured 1024
91af877a42111ef5fa147e1b80c88fd76542c44926db78022c941d839f82448c coloured 2048
6929b2fc7acd49df17c876e0cd0b66cf5c63885e36815555a5b3de63916a3d22 outlined 512
18c828c773257bbd0ad90a8c08a7362e83150954e9371db159e96a3ef75d2d94 outlined 1024
fffafc586e54030d4e0e453a151fff410a329c3303346318f5fb411d7c9b8dcd outlined 2048
PINNED
echo "real atlases keep their pinned textures"
