#!/usr/bin/python3
"""Writes the fixtures of audio that other programs leave behind more than one tag,
junk or a tag this program may not read, and of Ogg comments as other taggers store
them. The outputs are committed; the audio comes from ../streams.

two_tags.mp3: an ID3v2.3 tag, then a second ID3v2.4 tag (holding 6 kB of picture data), then
    the frames of cbr_mpeg1_l3.mp3 (ffprobe skips both tags).
junk_before_audio.mp3: an ID3v2.3 tag, 10,000 bytes that hold no frame header, then the
    frames.
v22_long_tag.mp3: an ID3v2.2 tag (TT2, TP1, TAL and a 6 kB PIC), then the frames. The picture
    bytes are no image format, so ffprobe reports the audio alone.
two_artists.ogg: vorbis_mono22.ogg with the comments TITLE=First title,
    ARTIST=First artist, ARTIST=Second artist, album=Lower-case name (written by
    vorbiscomment).
"""
import os
import struct
import subprocess

from mutagen.id3 import APIC, ID3, TALB, TIT2, TPE1

here = os.path.dirname(os.path.abspath(__file__))
streams = os.path.join(here, "..", "streams")
audio = open(os.path.join(streams, "cbr_mpeg1_l3.mp3"), "rb").read()


def syncsafe(n):
    return bytes([(n >> 21) & 127, (n >> 14) & 127, (n >> 7) & 127, n & 127])


def mutagen_tag(version, frames):
    path = os.path.join(here, "tmp.tag")
    open(path, "wb").close()
    tag = ID3()
    for frame in frames:
        tag.add(frame)
    tag.save(path, v2_version=version, padding=lambda info: 64)
    data = open(path, "rb").read()
    os.remove(path)
    return data


picture = bytes((i * 131 + 7) & 0x7F for i in range(6000))
first = mutagen_tag(3, [TIT2(encoding=0, text="First tag"), TPE1(encoding=0, text="Artist")])
second = mutagen_tag(4, [TIT2(encoding=0, text="Second tag"),
                         APIC(encoding=0, mime="application/octet-stream", type=3, desc="", data=picture)])


def write(name, data):
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)


write("two_tags.mp3", first + second + audio)

# Junk: text and byte runs that never form a frame header (no 0xFF byte).
junk = bytes((i * 37 + 11) & 0x7F for i in range(10000))
write("junk_before_audio.mp3", first + junk + audio)


def v22_frame(fid, body):
    return fid + struct.pack(">I", len(body))[1:] + body


v22 = (v22_frame(b"TT2", b"\0Old title") + v22_frame(b"TP1", b"\0Old artist")
       + v22_frame(b"TAL", b"\0Old album")
       + v22_frame(b"PIC", b"\0BIN\x03\0" + picture)) + bytes(32)
write("v22_long_tag.mp3", b"ID3\x02\x00\x00" + syncsafe(len(v22)) + v22 + audio)

ogg = os.path.join(here, "two_artists.ogg")
with open(os.path.join(streams, "vorbis_mono22.ogg"), "rb") as src:
    write("two_artists.ogg", src.read())
subprocess.run(["vorbiscomment", "-w", ogg, "-t", "TITLE=First title", "-t", "ARTIST=First artist",
                "-t", "ARTIST=Second artist", "-t", "album=Lower-case name"], check=True)
