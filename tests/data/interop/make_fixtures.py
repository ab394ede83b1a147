#!/usr/bin/python3
"""Regenerates the tag interoperability fixtures: a few MPEG frames of one lame-encoded
file under ID3v2 tags written by other programs (python3-mutagen, id3lib's id3v2) or by
hand where no tool writes the form (ID3v2.2, plain ID3v2.4 frame sizes, repeated frames).
The outputs are committed; the tests never run this script.
Needs: /usr/bin/python3 with mutagen, id3v2 (Debian packages python3-mutagen, id3v2)."""

import os
import shutil
import struct
import subprocess
import sys

from mutagen.id3 import (ID3, APIC, COMM, POPM, PRIV, TALB, TBPM, TCON, TDAT, TDEN, TDOR, TDRC, TDRL, TDTG, TIME,
                         TIPL, TIT2, TMOO, TORY, TPE1, TPE2, TPRO, TRCK, TSOA, TSOP, TSOT, TSST, TXXX, TYER, USLT,
                         WXXX)

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "streams", "cbr_mpeg1_l3.mp3")  # tag-free, 128 kbit/s


def audio(frames=6):
    """The first MPEG frames of the source, cut at frame boundaries."""
    data = open(SOURCE, "rb").read()
    pos = 0
    for _ in range(frames):
        header = struct.unpack(">I", data[pos:pos + 4])[0]
        assert header >> 21 == 0x7FF, "not a frame header"
        bitrate = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320][(header >> 12) & 15]
        rate = [44100, 48000, 32000][(header >> 10) & 3]
        pos += 144000 * bitrate // rate + ((header >> 9) & 1)
    return data[:pos]


def syncsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def frame(fid, body, version):
    size = syncsafe(len(body)) if version == 4 else struct.pack(">I", len(body))
    return fid.encode() + size + b"\0\0" + body


def frame22(fid, body):
    return fid.encode() + struct.pack(">I", len(body))[1:] + body


def tag(version, frames, flags=0, padding=64):
    return b"ID3" + bytes([version, 0, flags]) + syncsafe(len(frames) + padding) + frames + bytes(padding)


def latin1(text):
    return b"\0" + text.encode("latin-1")


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def with_mutagen(name, version, frames):
    path = os.path.join(HERE, name)
    write(name, audio())
    t = ID3()
    for f in frames:
        t.add(f)
    t.save(path, v2_version=version, padding=lambda info: 64)


def main():
    picture = bytes(range(256)) * 2

    # ID3v2.3 by mutagen: the recording time as TYER, TDAT and TIME; a genre reference
    # with its refinement, a tempo with decimals, a comment and lyrics without description.
    with_mutagen("v23_mutagen.mp3", 3, [
        TIT2(encoding=1, text="Titel \u00fc"),
        TPE1(encoding=1, text="Artist"),
        TALB(encoding=0, text="Album"),
        TRCK(encoding=0, text="03/12"),
        TYER(encoding=0, text="2011"),
        TDAT(encoding=0, text="0302"),
        TIME(encoding=0, text="0405"),
        TCON(encoding=0, text="(17)Rock"),
        TBPM(encoding=0, text="12.5"),
        COMM(encoding=0, lang="eng", desc="", text="No description here"),
        USLT(encoding=1, lang="deu", desc="", text="eins\nzwei"),
        TXXX(encoding=1, desc="Mood", text="Ruhig \u263a"),
        APIC(encoding=0, mime="image/png", type=3, desc="", data=picture),
        POPM(email="x@example.org", rating=196, count=3),
        PRIV(owner="other.app", data=b"\x00\x01\xff"),
    ])

    # ID3v2.4 by mutagen: several values in one frame, a year "0000", numeric genres.
    with_mutagen("v24_mutagen.mp3", 4, [
        TIT2(encoding=3, text="Song"),
        TPE1(encoding=3, text=["One", "Two"]),
        TPE2(encoding=1, text="Band \u65e5\u672c"),
        TCON(encoding=3, text=["Rock", "35"]),
        TDRC(encoding=0, text="0000"),
        COMM(encoding=3, lang="fra", desc="", text="Commentaire"),
        WXXX(encoding=0, desc="Home", url="http://example.org/"),
    ])

    # ID3v2.3 by id3lib's own tool, with its ID3v1 tag.
    path = os.path.join(HERE, "v23_id3v2tool.mp3")
    write("v23_id3v2tool.mp3", audio())
    subprocess.run(["id3v2", "--id3v2-only", "-a", "Tool Artist", "-A", "Tool Album", "-t", "Tool Title",
                    "-c", "a comment", "-g", "17", "-y", "1999", "-T", "4/9", "--TBPM", "120", "--TCOM", "Composer",
                    path], check=True)

    # ID3v2.4 whose frame sizes are plain numbers, as some taggers write them; the comment
    # is longer than 127 bytes, so the two readings of its size differ.
    long_comment = b"\0eng\0" + b"x" * 300
    write("v24_plain_sizes.mp3", tag(4, frame("TIT2", latin1("Plain"), 3) + frame("COMM", long_comment, 3) +
                                        frame("TALB", latin1("After the comment"), 3)) + audio())

    # ID3v2.2: three-letter ids, a picture with a three-letter image format.
    frames22 = (frame22("TT2", latin1("Old Title")) + frame22("TP1", latin1("Old Artist")) +
                frame22("TAL", latin1("Old Album")) + frame22("TRK", latin1("5/10")) +
                frame22("TYE", latin1("1998")) + frame22("TCO", latin1("(3)Dance")) +
                frame22("COM", b"\0eng\0Old comment") + frame22("ULT", b"\0engWords\0la la") +
                frame22("PIC", b"\0JPG\x03\0" + picture))
    write("v22_tag.mp3", tag(2, frames22) + audio())

    # ID3v2.4 flagging an extended header that is not there.
    write("v24_ext_flag_missing.mp3", tag(4, frame("TIT2", latin1("No extended header"), 4) +
                                             frame("TALB", latin1("Album"), 4), flags=0x40) + audio())

    # ID3v2.4 with a text frame twice, a release date of month and day only, a timestamp
    # with a time that is not digits, a lyrics frame whose language is not three letters
    # and UTF-16 text holding U+FEFF and U+FFFE.
    bom_text = b"\x01\xff\xfeA\0\xff\xfeB\0\xfe\xffC\0"
    write("v24_odd_frames.mp3", tag(4, frame("TPE1", latin1("First Artist"), 4) +
                                       frame("TPE1", latin1("Second Artist"), 4) +
                                       frame("TDRL", latin1("12-01"), 4) +
                                       frame("TDRC", latin1("2004-05-17Tab:cd"), 4) +
                                       frame("USLT", b"\0\0\0\0\0words", 4) +
                                       frame("TIT2", bom_text, 4)) + audio())

    write_repeated_dates()
    write_v24_frames_in_v23()


def v24_frames_in_v23():
    """Frames ID3v2.4 defines, as many taggers write them into ID3v2.3 and players read them
    there: the sort orders, a mood, release, original release, encoding and tagging times, a
    set subtitle, a production notice and credits; beside ID3v2.3's own original year."""
    return [
        TSOP(encoding=1, text="Artist \u00e9, The"),
        TSOA(encoding=0, text="Album, An"),
        TSOT(encoding=0, text="Song, Sorted"),
        TMOO(encoding=0, text="Calm"),
        TDRL(encoding=0, text="2012-03-04"),
        TDOR(encoding=0, text="1999-05-06"),
        TORY(encoding=0, text="1999"),
        TDEN(encoding=0, text="2010-01-02 03:04:05"),
        TDTG(encoding=0, text="2012-01-01 10:00:00"),
        TSST(encoding=0, text="Side One"),
        TPRO(encoding=0, text="2010 Producer"),
        TIPL(encoding=0, people=[["producer", "P. Roducer"]]),
    ]


def write_v24_frames_in_v23():
    with_mutagen("v23_v24_frames.mp3", 3, [
        TIT2(encoding=0, text="Sorted Song"),
        TPE1(encoding=1, text="The Artist \u00e9"),
        TALB(encoding=0, text="An Album"),
        TYER(encoding=0, text="2011"),
    ] + v24_frames_in_v23())


def write_repeated_dates():
    """ID3v2.3 whose recording time is stored more than once: two years, each with its day
    (the first with its time), a later year copy with the grouping flag (group byte 7),
    and two recording-date texts."""
    frames = (frame("TIT2", latin1("Dates"), 3) + frame("TYER", latin1("1999"), 3) +
              frame("TDAT", latin1("0302"), 3) + frame("TIME", latin1("0405"), 3) +
              frame("TYER", latin1("2005"), 3) + frame("TDAT", latin1("0504"), 3) +
              b"TYER" + struct.pack(">I", 6) + b"\0\x20\x07" + latin1("2011") +
              frame("TRDA", latin1("March 2nd"), 3) + frame("TRDA", latin1("May 4th"), 3))
    write("v23_repeated_dates.mp3", tag(3, frames) + audio())


if __name__ == "__main__":
    main()
