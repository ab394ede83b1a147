#!/usr/bin/python3
"""Writes the hand-built stream fixtures that no Debian encoder makes.

musepack_sv7*.mpc: a Musepack stream-version-7 header ("MP+" and version byte 7,
    frame count, profile byte 160 = Standard, joint stereo flag) followed by filler;
    one plain, one ending in a 128-byte ID3v1 tag, one behind a small ID3v2 tag.
vbri_mpeg1_l3.mp3: the frames of cbr_mpeg1_l3.mp3 behind a first frame that carries
    a VBRI header 36 bytes into the frame (frame count, byte count, quality 75).
"""
import struct

FRAMES = 38          # 38 * 1152 / 44100 = 0.9927 s
FILLER = 5000


def sv7_header():
    return (b"MP+\x07" + struct.pack("<I", FRAMES)
            + bytes([0x00, 0x00, 160, 0x40]) + bytes(16))


def write(name, data):
    with open(name, "wb") as f:
        f.write(data)


body = sv7_header() + bytes((i * 37) & 0xFF for i in range(FILLER))
write("musepack_sv7.mpc", body)
write("musepack_sv7_id3v1.mpc", body + b"TAG" + bytes(125))
id3v2_payload = 20
write("musepack_sv7_id3v2.mpc",
      b"ID3\x03\x00\x00" + bytes([0, 0, 0, id3v2_payload]) + bytes(id3v2_payload) + body)

# VBRI: count the frames of the constant-bit-rate file by walking its headers.
with open("cbr_mpeg1_l3.mp3", "rb") as f:
    cbr = f.read()
RATES = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0]
pos, frames = 0, 0
while pos + 4 <= len(cbr) and cbr[pos] == 0xFF:
    rate = RATES[cbr[pos + 2] >> 4] * 1000
    pad = (cbr[pos + 2] >> 1) & 1
    pos += 144 * rate // 44100 + pad
    frames += 1
audio = cbr[:pos]
first = bytearray(417)
first[0:4] = b"\xFF\xFB\x90\x00"   # MPEG-1 Layer III, 128 kbit/s, 44100 Hz, stereo
vbri = b"VBRI" + struct.pack(">HHHII", 1, 576, 75, len(audio) + len(first), frames + 1)
first[36:36 + len(vbri)] = vbri
write("vbri_mpeg1_l3.mp3", bytes(first) + audio)
