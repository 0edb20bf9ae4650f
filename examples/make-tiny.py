#!/usr/bin/env python3
"""Writes examples/tiny.quib: a three-glyph font with two kerning pairs and a 16x16 DXT5 texture.

Kept so the example can be rebuilt and read; the program itself never runs it.
"""
import struct
from pathlib import Path

WIDTH = HEIGHT = 16


def words(*values):
    return struct.pack("<%di" % len(values), *values)


def texture_payload():
    # 4x4 DXT5 blocks: white colour, alpha in a diagonal stripe pattern.
    blocks = bytearray()
    for by in range(HEIGHT // 4):
        for bx in range(WIDTH // 4):
            alpha = bytes([255, 0])
            indices = 0
            for i in range(16):
                x, y = bx * 4 + i % 4, by * 4 + i // 4
                indices |= (0 if (x + y) % 5 < 2 else 1) << (3 * i)
            alpha += indices.to_bytes(6, "little")
            colour = struct.pack("<HH", 0xFFFF, 0xFFFF) + bytes(4)
            blocks += alpha + colour
    return bytes(blocks)


# id x y width height xoffset yoffset xadvance page chnl
glyphs = [
    (65, 0, 0, 5, 7, 0, 1, 6, 0, 15),   # A
    (66, 5, 0, 5, 7, 0, 1, 6, 0, 15),   # B
    (86, 10, 0, 5, 7, -1, 1, 5, 0, 15), # V
]
kernings = [(65, 86, -1), (86, 65, -1)]
font = dict(u1=0, size=8, u3=0, u4=1, u5=1, scaleW=WIDTH, scaleH=HEIGHT, p=1)
payload = texture_payload()

texture_offset = 64 + 40 * len(glyphs) + 12 * len(kernings)
out = b"biuq" + words(font["u1"])
out += b"ezis" + words(font["size"], font["u3"], font["u4"], font["u5"], font["scaleW"], font["scaleH"])
out += b"tncp" + words(font["p"], texture_offset)
out += b"tncc" + words(len(glyphs)) + b"".join(words(*g) for g in glyphs)
out += b"nrek" + words(len(kernings)) + b"".join(words(*k) for k in kernings)
out += b"sddq" + words(WIDTH, HEIGHT, 0, 0, len(payload)) + payload + b"dneq"

Path(__file__).with_name("tiny.quib").write_bytes(out)
