#!/usr/bin/env python3
"""Writes tone.mod: a four-channel module built byte by byte.

One 8-bit square-wave sample, two patterns and an order list of three entries (0, 1, 0),
so that the order position moves while it plays. Each pattern plays one note on its first
row and breaks to the next order after row 16, which makes the module about six seconds long.
"""
import struct

SAMPLE_WORDS = 32  # 64 bytes: one period of a square wave

def sample_header(name, words):
    # name, length in words, finetune, volume, repeat start, repeat length (words)
    return name.ljust(22, b"\0") + struct.pack(">HBBHH", words, 0, 64, 0, words)

def note(period, sample, effect=0, param=0):
    return bytes([(sample & 0xF0) | (period >> 8), period & 0xFF,
                  ((sample & 0x0F) << 4) | effect, param])

def pattern(period):
    rows = []
    for row in range(64):
        cells = [bytes(4)] * 4
        if row == 0:
            cells[0] = note(period, 1)
        if row == 15:
            cells[1] = note(0, 0, 0xD, 0)  # pattern break to the next order's first row
        rows.append(b"".join(cells))
    return b"".join(rows)

out = bytearray()
out += b"vantor tone".ljust(20, b"\0")
out += sample_header(b"square", SAMPLE_WORDS)
for _ in range(30):
    out += sample_header(b"", 0)
orders = [0, 1, 0]
out += bytes([len(orders), 127])
out += bytes(orders + [0] * (128 - len(orders)))
out += b"M.K."
out += pattern(428)  # C-2
out += pattern(320)  # G-2
out += bytes([100] * 32 + [156] * 32)  # the square wave, signed 8-bit
open("tone.mod", "wb").write(out)
