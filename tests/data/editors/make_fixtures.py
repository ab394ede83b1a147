#!/usr/bin/python3
"""Regenerates the editor round-trip fixtures: a few MPEG frames under ID3v2 tags written by
python3-mutagen (or by hand where the tag must be damaged), and an Ogg Vorbis file whose
comments vorbiscomment writes. Every editor and tool that saves tags is run over these files
by the tests, which check that nothing but the field the test changed differs afterwards.
The outputs are committed; the tests never run this script.
Needs: /usr/bin/python3 with mutagen, vorbiscomment (Debian packages python3-mutagen,
vorbis-tools)."""

import importlib.util
import os
import shutil
import subprocess

from mutagen.id3 import (ID3, APIC, COMM, IPLS, MCDI, POPM, PRIV, TALB, TCON, TDAT, TDRC, TDTG, TIT2, TMOO,
                         TPE1, TPOS, TRCK, TXXX, TYER, USLT, WXXX)

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.dirname(HERE)

# The MPEG frames and the hand-made tag helpers of the interoperability fixtures.
_spec = importlib.util.spec_from_file_location("interop", os.path.join(DATA, "interop", "make_fixtures.py"))
interop = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(interop)


def with_mutagen(name, version, frames):
    path = os.path.join(HERE, name)
    with open(path, "wb") as f:
        f.write(interop.audio())
    t = ID3()
    for frame in frames:
        t.add(frame)
    t.save(path, v2_version=version, v1=0, padding=lambda info: 256)


def common_frames():
    """Frames of many kinds that no editor page shows in full, or shows in another form."""
    return [
        TALB(encoding=1, text="Album \u00e9t\u00e9"),
        TCON(encoding=0, text="Rock"),
        TRCK(encoding=0, text="5"),
        TPOS(encoding=0, text="2"),
        COMM(encoding=0, lang="eng", desc="", text="English comment"),
        COMM(encoding=0, lang="deu", desc="", text="Deutscher Kommentar"),
        COMM(encoding=1, lang="   ", desc="odd language", text="blank language"),
        USLT(encoding=1, lang="eng", desc="", text="first line\nsecond line"),
        USLT(encoding=1, lang="fra", desc="", text="premi\u00e8re ligne"),
        WXXX(encoding=0, desc="", url="http://example.org/nodesc"),
        TXXX(encoding=0, desc="replaygain_track_gain", text="-6.50 dB"),
        TXXX(encoding=0, desc="replaygain_track_peak", text="0.988"),
        APIC(encoding=0, mime="image/png", type=3, desc="", data=bytes(range(256))),
        POPM(email="other@example.org", rating=196, count=7),
        PRIV(owner="other.program", data=b"\x00\x01\x02\xff"),
        MCDI(data=b"\x00\x12not a table of contents"),
    ]


def main():
    # ID3v2.3: the recording time in the v2.3 frames, an involved-people list.
    with_mutagen("v23_many.mp3", 3, [
        TIT2(encoding=0, text="Old Title"),
        TPE1(encoding=0, text="Artist Three"),
        TYER(encoding=0, text="2011"),
        TDAT(encoding=0, text="0302"),
        IPLS(encoding=0, people=[["producer", "P. Roducer"], ["mixer", "M. Ixer"]]),
    ] + common_frames())

    # ID3v2.4: several values in one text frame, a mood, a recording time to the minute,
    # a tagging time.
    with_mutagen("v24_many.mp3", 4, [
        TIT2(encoding=3, text="Old Title"),
        TPE1(encoding=3, text=["Artist A", "Artist B"]),
        TMOO(encoding=3, text="Calm"),
        TDRC(encoding=0, text="2011-02-03 04:05"),
        TDTG(encoding=0, text="2012-01-01 10:00:00"),
    ] + common_frames())

    # ID3v2.3 holding frames of ID3v2.4 as other taggers write them there (sort orders, mood,
    # release time, ...): each save path must write them back as they were.
    with_mutagen("v23_v24_frames.mp3", 3, [
        TIT2(encoding=0, text="Old Title"),
        TPE1(encoding=0, text="Artist Three"),
        TYER(encoding=0, text="2011"),
    ] + interop.v24_frames_in_v23() + common_frames())

    # ID3v2.3 with a frame whose id is not valid, followed by frames only other programs use
    # and an album.
    frames = (interop.frame("TIT2", interop.latin1("Damaged Id"), 3) +
              interop.frame("T!T2", interop.latin1("bad id"), 3) +
              interop.frame("TALB", interop.latin1("Album After"), 3) +
              interop.frame("PRIV", b"other.program\0\x01\x02", 3) +
              interop.frame("POPM", b"other@example.org\0\xc4\0\0\0\x07", 3))
    with open(os.path.join(HERE, "v23_bad_id.mp3"), "wb") as f:
        f.write(interop.tag(3, frames) + interop.audio())

    # ID3v2.3 whose last frame claims more bytes than the tag holds.
    frames = (interop.frame("TIT2", interop.latin1("Damaged Size"), 3) +
              interop.frame("PRIV", b"other.program\0\x01\x02", 3) +
              interop.frame("POPM", b"other@example.org\0\xc4\0\0\0\x07", 3) +
              interop.frame("TALB", interop.latin1("Album Before"), 3) +
              b"TPE1" + (500).to_bytes(4, "big") + b"\0\0" + interop.latin1("runs past the tag"))
    with open(os.path.join(HERE, "v23_overrun.mp3"), "wb") as f:
        f.write(interop.tag(3, frames, padding=0) + interop.audio())

    write_cyrillic()

    # Ogg Vorbis with fields no editor page shows and a full date.
    ogg = os.path.join(HERE, "vorbis_many.ogg")
    shutil.copyfile(os.path.join(DATA, "streams", "vorbis_q0.ogg"), ogg)
    subprocess.run(["vorbiscomment", "-w", "-R", ogg,
                    "-t", "TITLE=Old Title", "-t", "ARTIST=Artist A", "-t", "ARTIST=Artist B",
                    "-t", "ALBUM=Album \u00e9t\u00e9", "-t", "GENRE=Rock", "-t", "DATE=2010-05-06",
                    "-t", "ORGANIZATION=Label", "-t", "LOCATION=Berlin", "-t", "COPYRIGHT=2010 Somebody",
                    "-t", "COMMENT=A comment", "-t", "MOOD=Calm", "-t", "REPLAYGAIN_TRACK_GAIN=-3.50 dB",
                    "-t", "CUSTOMFIELD=kept"], check=True)


def id3v1(title, artist, album, year, comment, track, genre):
    """A 128-byte ID3v1.1 tag of ISO-8859-1 texts."""
    def field(text, width):
        return text.encode("latin-1").ljust(width, b"\0")
    return (b"TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + field(year, 4) +
            field(comment, 28) + b"\0" + bytes([track, genre]))


def write_cyrillic():
    """ID3v2.4 in Cyrillic, whose texts ID3v1 cannot hold: without an ID3v1 tag, and with one
    of Latin texts another program wrote."""
    frames = [
        TIT2(encoding=3, text="\u041f\u0435\u0441\u043d\u044f \u043e \u043d\u0430\u0441"),
        TPE1(encoding=3, text="\u041a\u0438\u043d\u043e"),
        TALB(encoding=3, text="\u0410\u043b\u044c\u0431\u043e\u043c"),
        TRCK(encoding=0, text="3"),
        COMM(encoding=3, lang="eng", desc="", text="\u041d\u0435\u0442"),
    ]
    with_mutagen("v24_cyrillic.mp3", 4, frames)
    with_mutagen("v24_cyrillic_v1.mp3", 4, frames)
    with open(os.path.join(HERE, "v24_cyrillic_v1.mp3"), "ab") as f:
        f.write(id3v1("Old Title", "Old Artist", "Old Album", "1999", "Old comment", 3, 17))


if __name__ == "__main__":
    main()
