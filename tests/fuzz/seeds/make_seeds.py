#!/usr/bin/python3
# Writes the hand-made seed inputs of the fuzz targets (committed beside this script).
# ID3v2 seeds are tags written by python3-mutagen, stored without their leading "ID3"
# (the target adds it); the stream targets take their seeds from tests/data.
import os
import struct

from mutagen.id3 import (APIC, COMM, ID3, TALB, TCON, TDRC, TIT2, TPE1, TRCK, TXXX, USLT,
                         WXXX, PRIV, TBPM, TDRL)

here = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    os.makedirs(os.path.join(here, target), exist_ok=True)
    with open(os.path.join(here, target, name), "wb") as f:
        f.write(data)


def id3_tag(version, frames, **save):
    path = os.path.join(here, "tmp.tag")
    open(path, "wb").close()
    tag = ID3()
    for frame in frames:
        tag.add(frame)
    tag.save(path, v2_version=version, padding=lambda info: 16, **save)
    data = open(path, "rb").read()
    os.remove(path)
    return data[3:]


frames = [
    TIT2(encoding=0, text="Title"),
    TPE1(encoding=1, text=["One", "Two"]),
    TRCK(encoding=0, text="3/12"),
    TCON(encoding=0, text="(17)Rock"),
    TDRC(encoding=0, text="2011-02-03 04:05"),
    TBPM(encoding=0, text="120"),
    TDRL(encoding=0, text="2012-01"),
    COMM(encoding=3, lang="eng", desc="", text="A comment"),
    USLT(encoding=1, lang="deu", desc="Verse", text="Line one\nLine two"),
    TXXX(encoding=0, desc="#Vantor2 Rating", text="4"),
    WXXX(encoding=0, desc="Home", url="http://example.org/"),
    PRIV(owner="VantorID", data=b"\x01\x02"),
    APIC(encoding=0, mime="image/png", type=3, desc="Cover", data=b"\x89PNG\r\n\x1a\n" + b"\0" * 8),
]
put("id3v2", "v23", id3_tag(3, frames))
put("id3v2", "v24", id3_tag(4, frames))
put("id3v2", "v24_utf8", id3_tag(4, [TIT2(encoding=3, text="Ünïcödé ✓"), TPE1(encoding=2, text="Wide")]))
# A hand-made ID3v2.3 tag with the whole tag unsynchronised and an extended header.
body = b"TIT2" + struct.pack(">I", 6) + b"\0\0" + b"\0\xff\xe0ab"
ext = struct.pack(">IHI", 6, 0, 0)
raw = ext + body
unsync = raw.replace(b"\xff", b"\xff\0")
size = len(unsync)
put("id3v2", "v23_unsync_ext",
    b"\x03\x00\xc0" + bytes([(size >> 21) & 127, (size >> 14) & 127, (size >> 7) & 127, size & 127]) + unsync)

# Frames compressed as other taggers compress them, made by hand from a mutagen tag: ID3v2.4's
# flags 0x0009 (a sync-safe data length, then the zlib data), ID3v2.3's 0x0080 (the plain
# unpacked size, then the zlib data).
def compressed(tag, ids):
    import zlib
    v24 = tag[0] == 4
    def size_of(b):
        return (b[0] << 21) | (b[1] << 14) | (b[2] << 7) | b[3] if v24 else struct.unpack(">I", b)[0]
    def size_bytes(n, syncsafe):
        return bytes([(n >> 21) & 127, (n >> 14) & 127, (n >> 7) & 127, n & 127]) if syncsafe else struct.pack(">I", n)
    end = 7 + ((tag[3] << 21) | (tag[4] << 14) | (tag[5] << 7) | tag[6])
    pos, out = 7, b""
    while pos + 10 <= end and tag[pos:pos + 4] != b"\0\0\0\0":
        fid, n, flags = tag[pos:pos + 4], size_of(tag[pos + 4:pos + 8]), tag[pos + 8:pos + 10]
        body = tag[pos + 10:pos + 10 + n]
        if fid in ids:
            body = size_bytes(len(body), v24) + zlib.compress(body)
            flags = b"\0\x09" if v24 else b"\0\x80"
        out += fid + size_bytes(len(body), v24) + flags + body
        pos += 10 + n
    return tag[:3] + size_bytes(len(out), True) + out
put("id3v2", "v24_compressed", compressed(id3_tag(4, frames), [b"TIT2", b"COMM", b"TDRC", b"APIC"]))
put("id3v2", "v23_compressed", compressed(id3_tag(3, frames), [b"TPE1", b"TXXX", b"TDRL"]))
# Compressed frames that unpack to more than a tag of their size may: those within the tag's
# budget are read, the one past it and those after it are kept as stored.
put("id3v2", "v24_compressed_past_budget",
    compressed(id3_tag(4, [TIT2(encoding=3, text="Ünïcödé"), TPE1(encoding=0, text="x" * 200000),
                           TALB(encoding=0, text="y" * 200000), COMM(encoding=3, lang="eng", desc="", text="After")]),
               [b"TIT2", b"TPE1", b"TALB", b"COMM"]))

# ID3v1: the 125 bytes after "TAG".
def v1(title, artist, album, year, comment, flag, track, genre):
    pad = lambda s, n: s.encode("latin-1")[:n].ljust(n, b"\0")
    return pad(title, 30) + pad(artist, 30) + pad(album, 30) + pad(year, 4) + pad(comment, 28) + bytes([flag, track, genre])
put("id3v1", "v11", v1("Title", "Artist", "Album", "1999", "Comment", 0, 7, 17))
put("id3v1", "v10", v1("Title   ", "Artist \0x", "Album", "    ", "A long comment that runs on", 0x41, 0x42, 200))
put("id3v1", "marker", v1("", "", "", "0000", "", 255, 0, 255))

# Lyrics3: the field area between "LYRICSBEGIN" and the size digits.
def field(i, body):
    return i + b"%05d" % len(body) + body
put("lyrics3", "full", field(b"IND", b"10") + field(b"LYR", b"Line1\r\nLine2") + field(b"INF", b"Info\r\n")
    + field(b"AUT", b"Author") + field(b"EAL", b"Album") + field(b"EAR", b"Artist") + field(b"ETT", b"Title")
    + field(b"IMG", b"a.jpg||Cover||00:00\r\nb.jpg||Back"))
put("lyrics3", "ind3", field(b"IND", b"110") + field(b"AUT", b"X"))

# Playlists naming the audio files the targets put beside them.
put("m3u", "extended", b"#EXTM3U\r\n#EXTINF:12,Song A\r\na.mp3\r\n#EXTINF:-1,B\r\nb.MP3\r\nmissing.mp3\r\n")
put("m3u", "plain", b"a.mp3\nc.mp2\n")
put("pls", "v2", b"[playlist]\r\nFile1=a.mp3\r\nTitle1=A\r\nLength1=12\r\nFile2=b.MP3\r\nNumberOfEntries=2\r\nVersion=2\r\n")
put("bpl", "winamp", b'<?xml version="1.0" encoding="UTF-8"?>\n<WinampXML><playlist num_entries="2" label="x">'
    b'<entry Playstring="file:a.mp3"><Name>A</Name><Length>12000</Length></entry>'
    b'<entry Playstring="file:c.mp2"/></playlist></WinampXML>\n')

# Settings files: every value type, escapes and deletions.
put("registry", "types", (
    "Windows Registry Editor Version 5.00\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Quorvel Design\\Vantor2]\r\n"
    "\"Text\"=\"a \\\"quoted\\\" \\\\ text\"\r\n"
    "\"Number\"=dword:0000000a\r\n"
    "\"Bytes\"=hex:01,02,ff\r\n"
    "\"Expand\"=hex(2):25,00,48,00,00,00\r\n"
    "\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n"
    "@=\"default\"\r\n"
    "\"Gone\"=-\r\n\r\n"
    "[-HKEY_CURRENT_USER\\Software\\Old]\r\n").encode("utf-8"))

# Mix tags (a value with escapes, the largest length) and a cue sheet with the largest start.
put("mixtag", "two-tracks.xml", b'<?xml version="1.0" encoding="ISO-8859-1"?>\r\n<Tracks>\r\n<Track>\r\n<Artist>A&#32;&amp;&#32;B</Artist>\r\n<Title>a&amp;lt;b&amp;gt;&#13;</Title>\r\n<SongLength>210</SongLength>\r\n</Track>\r\n<Track>\r\n<SongLength>2147483647</SongLength>\r\n</Track>\r\n</Tracks>')
put("mixtag", "sheet.cue", b'PERFORMER "Album"\nFILE "mix.mp3" MP3\n  TRACK 01 AUDIO\n    TITLE "One"\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    TITLE "Two"\n    INDEX 01 35791394:07:00\n')

# A backup index whose keys start with the characters of a comment and a section header.
put("backupindex", "index.vrf", b'[DBQ]\r\n%3Bcomment=/copy/1\r\n%5Bsection=/copy/2\r\na%3Db=/x%25y\r\n\r\n[DB]\r\nActiveDB=/x/dbe.vdf\r\n\r\n')

# CD images: a cue sheet, a TOC file and a small NRG image (two sectors, a CUEX table).
put("cdimage", "disc.cue", b'FILE "disc.bin" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:02:00\n')
put("cdimage", "disc.toc", b'CD_DA\nTRACK AUDIO\nFILE "disc.bin" 0 00:02:00\n')
put("cdimage", "small.nrg", b"\0" * 2352 * 2 + b"CUEX" + struct.pack(">I", 32) + b"\x01\x00\x00\x00" +
    struct.pack(">i", -150) + b"\x01\x01\x01\x00" + struct.pack(">i", 0) + b"\x01\xaa\x01\x00" +
    struct.pack(">i", 2) + b"\x01\xaa\x01\x00" + struct.pack(">i", 2) + b"END!" + struct.pack(">I", 0) +
    b"NER5" + struct.pack(">Q", 2352 * 2))


def cd_text_pack(kind, track, seq, text):
    return bytes([kind, track, seq, 0]) + text.ljust(12, b"\0") + b"\0\0"


# A one-track image of two sectors with CD-TEXT (an album and a track title, then the three size packs), and an
# image whose CD-TEXT chunk is one pack of zeros (no size information), which the CD library
# once freed twice.
cd_text = (cd_text_pack(0x80, 0, 0, b"Album\0Song\0") + cd_text_pack(0x8F, 0, 1, b"\0\1\1\0\2") +
           cd_text_pack(0x8F, 1, 2, b"\0\0\0\0\0\0\0\3\3") + cd_text_pack(0x8F, 2, 3, b"\0\0\0\0\x09"))
put("cdimage", "small-cdtext.nrg", b"\0" * 2352 * 2 + b"CUEX" + struct.pack(">I", 32) + b"\x01\x00\x00\x00" +
    struct.pack(">i", -150) + b"\x01\x01\x00\x00" + struct.pack(">i", -150) + b"\x01\x01\x01\x00" +
    struct.pack(">i", 0) + b"\x01\xaa\x01\x00" + struct.pack(">i", 2) + b"CDTX" + struct.pack(">I", len(cd_text)) +
    cd_text + b"END!" + struct.pack(">I", 0) + b"NER5" + struct.pack(">Q", 2352 * 2))
put("cdimage", "cdtext-without-sizes.nrg", b"\0" * 16 + b"CDTX" + struct.pack(">I", 18) + b"\0" * 18 + b"END!" +
    struct.pack(">I", 0) + b"\0" * 4 + b"NERO" + struct.pack(">I", 16))

# A tag export with markup and a script address in its values, a lyric break and a mix tag.
put("renderdata", "exp.xml", b'<?xml version="1.0" encoding="ISO-8859-1"?>\r\n<xml>\r\n<ID3V2>\r\n<TITLE>&lt;script&gt;x&lt;/script&gt;</TITLE>\r\n<ARTIST>A&#32;&amp;&#32;B</ARTIST>\r\n<USERWEBLINK SRC="javascript:x">link</USERWEBLINK>\r\n<UNSYNCHRONIZEDLYRICS DESCRIPTION="d">one<br/>\r\ntwo</UNSYNCHRONIZEDLYRICS>\r\n<VANTOR2MIX><Tracks><Track><Title>a&amp;lt;b</Title></Track></Tracks></VANTOR2MIX>\r\n</ID3V2>\r\n<MPEG>\r\n<BITRATE>128&#32;kBps</BITRATE>\r\n</MPEG>\r\n</xml>')

# CDDB replies: a query with several matches, an exact match, and a read reply; one of them
# as a whole HTTP reply with its own status line and headers.
put("cddb", "several", b"211 Found inexact matches, list follows (until terminating `.')\r\n"
    b"rock 0a0b0c0d Artist / Album\r\nmisc 0a0b0c0e Other / Disc\r\n.\r\n")
put("cddb", "exact", b"200 rock 0a0b0c0d Artist / Album\r\n")
put("cddb", "read", b"210 rock 0a0b0c0d CD database entry follows (until terminating `.')\r\n"
    b"# xmcd\r\nDISCID=0a0b0c0d\r\nDTITLE=Various / Mix\r\nDYEAR=1999\r\nDGENRE=Rock\r\n"
    b"TTITLE0=One / First\r\nTTITLE1=Two / Sec\r\nTTITLE1=ond\\n\\t\\\\\r\nEXTD=Notes\r\nEXTT0=x\r\n.\r\n")
reply = b"200 rock 0a0b0c0d Art\xe9 / Album\r\n"
put("cddb", "http-reply", b"HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=ISO-8859-1\r\n"
    b"Content-Length: %d\r\n\r\n" % len(reply) + reply)

# Look-up pages: a biography search and artist page, a picture page, an album list, a lyrics
# result page with a nested result page, a lyrics page and a cover viewer page.
put("lookup", "bio-search.html", b'<html><body>Search Result:<br><a href="/music/lyric.nsf/SingerUnid/1">Artist</a>'
    b' <a href="/music/lyric.nsf/singerAllAlbums/1">Albums</a><form name="form1"></form></body></html>')
put("lookup", "bio-artist.html", b"<html><body><b>Artist(Band):</b> Some Artist<br>Born &amp; raised<p>More</p>"
    b'<img src="/music/lyric.nsf/SingerPicUnid/$file/pic+one.JPE"></body></html>')
put("lookup", "album-list.html", b'<html><a href="/music/lyric.nsf/album/1">Album</a>'
    b'<img src="/music/lyric.nsf/CoverPicUnid/$file/cover.jpg"></html>')
put("lookup", "lyrics-results.html", b'<html>Search results for x<br><a href="lyrics/1">Song</a>'
    b'<span class="smallFont">Artist<br></span><a href="index.php?search=y">more</a>'
    b'<a href="http://ads.invalid/x">ad</a></html>')
put("lookup", "lyrics-page.html", b'<html><div class="capitalFont">Line one<br>Line &lt;two&gt;<p>Verse</p></div></html>')
put("lookup", "cover-view.html", b'<html><img src="/cover/audio/front.jpg"></html>')
put("lookup", "picture.png", b"\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0\x90wS\xde"
    b"\0\0\0\x0cIDATx\x9cc\xf8\xcf\xc0\0\0\x03\x01\x01\0\xc9\xfe\x92\xef\0\0\0\0IEND\xaeB`\x82")

# Template files: a rename template with every part, and a dynamic tag editor template.
put("templates", "rename.xml", "\r\n".join([
    '<?xml version="1.0"?>',
    '<template id="#Vantor2_rename_template" name="Artist&#32;-&#32;Title">',
    '<fields>',
    '<field name="Artist" prefix="" suffix="&#32;-&#32;" emptytext="Empty&#32;Text"/>',
    '<field name="Title" prefix="&amp;lt;" suffix="&amp;gt;" emptytext="x&#9;y"/>',
    '</fields>', '<options>',
    '<option name="delete_illegal" value="1"/>', '<option name="padding" value="0"/>',
    '<option name="exclude_emptyfields" value="1"/>', '<option name="empty_text" value=""/>',
    '</options>', '<foldergen usefoldergen="1">', '<fields>', '<field name="Artist"/>', '<field name="Album"/>',
    '</fields>', '<options>', '<option name="EmptyText" value="Unknown"/>',
    '<option name="DestinationDir" value="/music"/>', '<option name="CopyMethod" value="copy"/>',
    '</options>', '</foldergen>', '</template>', '']).encode("utf-8"))
put("templates", "dte.xml", '<?xml version="1.0" encoding="UTF-8"?>\r\n<template id="#vt2dtetemplate" '
    'description="Ünï &amp; more">\r\n  <options>\r\n    <option name="Title">Yes</option>\r\n'
    '    <option name="Artist">no</option>\r\n  </options>\r\n</template>\r\n'.encode("utf-8"))
put("templates", "dte-cp1252.xml", b'<template id="#vt2dtetemplate" description="Caf\xe9 \x80">'
    b'<options><option name="Title"> YES </option></options></template>')

# Stored tag files: an ID3v2.3 and an ID3v2.4 tag written by mutagen, and an ID3v1 record.
put("storedtags", "v23.TG2", b"ID3" + id3_tag(3, frames))
put("storedtags", "v24.TG2", b"ID3" + id3_tag(4, frames[:6]))
put("storedtags", "v11.TG1", b"TAG" + v1("Title", "Artist", "Album", "1999", "Comment", 0, 7, 17))

# Word lists: pairs of lines, CR LF and LF, a byte order mark and an odd last line.
put("wordlists", "pairs.txt", "\ufeffdj\r\nDJ\r\nmc\r\nMC\r\nfeat.\nfeat.\nodd\n".encode("utf-8"))
put("wordlists", "utf8.txt", "über\nÜber\n  spaced  \n Spaced \n".encode("utf-8"))

# Saved queries: one with text, number, length and rating criteria.
put("savedqueries", "query.xml", "\r\n".join([
    '<?xml version="1.0"?>', '<template id="#Vantor2_dbq" name="Rock&#32;&amp;&#32;more">',
    '<fields operator="OR">', '<field name="artist" value="A*B?%_\\"/>', '<field name="title" value=""/>',
    '<field name="recyear" value="1990" operator="Between"/>', '<field name="recyear2" value="1999" operator="Between"/>',
    '<field name="songlength" value="00:03:00" operator="&gt;="/>', '<field name="songlength2" value="" operator="&gt;="/>',
    '<field name="rating" value="2"/>', '<field name="library" value="x"/>', '<field name="all" value=""/>',
    '</fields>', '</template>', '']).encode("utf-8"))
