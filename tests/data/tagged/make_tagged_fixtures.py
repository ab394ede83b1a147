#!/usr/bin/python3
# Regenerates the tagged audio files whose loaded values tests/tags/load_values_test.cpp
# compares against recorded ones. The outputs are committed; the recorded values belong
# to these exact bytes, so regenerate both together.
# Needs: python3-mutagen, lame, ffmpeg.
import os, shutil, struct, subprocess, tempfile
from mutagen.id3 import (ID3, APIC, COMM, MCDI, PRIV, TALB, TBPM, TCOM, TCON, TDOR, TDRC, TDRL, TENC, TIT1,
                         TIT2, TLAN, TMED, TPE1, TPE2, TPOS, TRCK, TXXX, TYER, USLT, WOAR, WXXX, POPM, PCNT,
                         TORY, Encoding)

here = os.path.dirname(os.path.abspath(__file__))
streams = os.path.join(here, "..", "streams")
tmp = tempfile.mkdtemp()

def from_stream(name, target):
    shutil.copyfile(os.path.join(streams, name), os.path.join(here, target))
    return os.path.join(here, target)

def id3v1(title, artist, album, year, comment, track, genre):
    body = b"TAG" + title.ljust(30, b"\0") + artist.ljust(30, b"\0") + album.ljust(30, b"\0") + year.ljust(4, b"\0")
    return body + comment.ljust(28, b"\0") + bytes([0, track, genre])

def lyrics3(fields):
    body = b"LYRICSBEGIN" + b"".join(k + b"%05d" % len(v) + v for k, v in fields)
    return body + b"%06d" % len(body) + b"LYRICS200"

# A small JPEG picture (a front cover in most files).
cover = os.path.join(tmp, "cover.jpg")
subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x64:duration=1",
                "-frames:v", "1", "-bitexact", cover], check=True)
jpeg = open(cover, "rb").read()

# 1. ID3v2.3 with most frame kinds, 2 KB padding and an ID3v1 tag.
p = from_stream("cbr_mpeg1_l3.mp3", "v23_rich.mp3")
t = ID3()
t.add(TIT2(encoding=Encoding.LATIN1, text="Rich Title"))
t.add(TPE1(encoding=Encoding.UTF16, text="Ärtist Ünicode"))
t.add(TALB(encoding=Encoding.LATIN1, text="The Album"))
t.add(TPE2(encoding=Encoding.LATIN1, text="The Band"))
t.add(TCOM(encoding=Encoding.LATIN1, text="Composer"))
t.add(TIT1(encoding=Encoding.LATIN1, text="Group"))
t.add(TENC(encoding=Encoding.LATIN1, text="Encoder Person"))
t.add(TLAN(encoding=Encoding.LATIN1, text="eng"))
t.add(TYER(encoding=Encoding.LATIN1, text="1999"))
t.add(TORY(encoding=Encoding.LATIN1, text="1987"))
t.add(TRCK(encoding=Encoding.LATIN1, text="3/12"))
t.add(TPOS(encoding=Encoding.LATIN1, text="1/2"))
t.add(TCON(encoding=Encoding.LATIN1, text="(17)"))
t.add(TBPM(encoding=Encoding.LATIN1, text="128"))
t.add(TMED(encoding=Encoding.LATIN1, text="CD/DD"))
t.add(COMM(encoding=Encoding.LATIN1, lang="eng", desc="", text="Plain comment"))
t.add(COMM(encoding=Encoding.UTF16, lang="ger", desc="Notiz", text="Kommentar mit ß"))
t.add(TXXX(encoding=Encoding.LATIN1, desc="#Vantor2 Rating", text="4"))
t.add(TXXX(encoding=Encoding.LATIN1, desc="MusicMatch_Mood", text="Calm"))
t.add(USLT(encoding=Encoding.LATIN1, lang="eng", desc="Lyr", text="La la la\r\nLa"))
t.add(WOAR(url="http://artist.example/"))
t.add(WXXX(encoding=Encoding.LATIN1, desc="Home", url="http://home.example/"))
t.add(PRIV(owner="Some Owner", data=b"\x01\x02\x03"))
t.add(POPM(email="a@b.example", rating=200, count=3))
t.add(PCNT(count=42))
t.add(APIC(encoding=Encoding.LATIN1, mime="image/jpeg", type=3, desc="Front", data=jpeg))
t.add(MCDI(data=bytes([0, 18, 1, 1, 0, 0x10, 1, 0, 0, 0, 0, 0, 0, 0x10, 0xAA, 0, 0, 0, 0x2F, 0xC4])))
t.save(p, v2_version=3, padding=lambda info: 2048)
with open(p, "ab") as f:
    f.write(id3v1(b"V1 Title", b"V1 Artist", b"V1 Album", b"1998", b"V1 comment", 5, 17))

# 2. ID3v2.4 with UTF-8 texts, full timestamps, several pictures, on a Xing VBR stream.
p = from_stream("vbr_mpeg1_l3_xing.mp3", "v24_utf8.mp3")
t = ID3()
t.add(TIT2(encoding=Encoding.UTF8, text="Ŧitle ✓"))
t.add(TPE1(encoding=Encoding.UTF16BE, text="Big Endian Artist"))
t.add(TALB(encoding=Encoding.UTF8, text="Albüm"))
t.add(TDRC(encoding=Encoding.UTF8, text="2004-05-17T08:30:15"))
t.add(TDOR(encoding=Encoding.UTF8, text="1970-02"))
t.add(TDRL(encoding=Encoding.UTF8, text="2005"))
t.add(TRCK(encoding=Encoding.UTF8, text="7"))
t.add(TCON(encoding=Encoding.UTF8, text="Jazz"))
t.add(COMM(encoding=Encoding.UTF8, lang="fra", desc="", text="Commentaire"))
t.add(TXXX(encoding=Encoding.UTF8, desc="#Vantor2 MixTag", text="mix"))
for kind, desc in ((3, "Front"), (4, "Back"), (0, "Other")):
    t.add(APIC(encoding=Encoding.UTF8, mime="image/jpeg", type=kind, desc=desc, data=jpeg))
t.save(p, v2_version=4, padding=lambda info: 512)

# 3. A LAME "Info" header (constant bit rate) with ID3v1 and Lyrics3 tags, no ID3v2.
wav = os.path.join(tmp, "tone.wav")
subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=1",
                "-ac", "2", "-bitexact", "-map_metadata", "-1", wav], check=True)
p = os.path.join(here, "lame_info_lyrics3.mp3")
subprocess.run(["lame", "--quiet", "-b", "128", wav, p], check=True)
with open(p, "ab") as f:
    f.write(lyrics3([(b"IND", b"11"), (b"EAR", b"Lyrics Artist"), (b"ETT", b"Lyrics Title"),
                     (b"EAL", b"Lyrics Album"), (b"AUT", b"Author"), (b"INF", b"Some info"),
                     (b"LYR", b"[00:01]Line one\r\n[00:02]Line two")]))
    f.write(id3v1(b"Info Title", b"Info Artist", b"", b"2001", b"c", 0, 255))

# 4. ID3v2.3 unsynchronised, written by hand: a title holding FF E3 and a comment.
def frame23(fid, body):
    return fid + struct.pack(">I", len(body)) + b"\0\0" + body
frames = frame23(b"TIT2", b"\0Sync\xff\xe3Title") + frame23(b"COMM", b"\0engd\0Synced comment")
frames += frame23(b"TPE1", b"\0Artist")
unsync = frames.replace(b"\xff", b"\xff\x00")
size = len(unsync) + 64
header = b"ID3\x03\x00\x80" + bytes([(size >> 21) & 0x7F, (size >> 14) & 0x7F, (size >> 7) & 0x7F, size & 0x7F])
audio = open(os.path.join(streams, "cbr_mpeg2_l3.mp3"), "rb").read()
open(os.path.join(here, "v23_unsync.mp3"), "wb").write(header + unsync + b"\0" * 64 + audio)

# 5. An ID3v2.2 tag (read as its ID3v2.3 counterparts) before MPEG-1 Layer II audio.
body = b"TT2" + b"\0\0\x06" + b"\0Title"
header = b"ID3\x02\x00\x00" + bytes([0, 0, 0, len(body)])
audio = open(os.path.join(streams, "mpeg1_l2.mp2"), "rb").read()
open(os.path.join(here, "v22_title.mp2"), "wb").write(header + body + audio)

# 6. A tag of a version not known (ID3v2.5: a load error) before the same audio.
open(os.path.join(here, "v25_unsupported.mp2"), "wb").write(b"ID3\x05" + header[4:] + body + audio)

shutil.rmtree(tmp)
