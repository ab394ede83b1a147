#!/bin/sh
# Fills a folder with COUNT (default 3000) MP3 files as encoders and taggers leave them, in
# the mix a collection gathers over the years, for tag_read_compare_bench:
# - audio as LAME writes it (constant rate with a LAME "Info" header, variable and average
#   rate with a "Xing" header, and a few old rips without either) and as ffmpeg's
#   libmp3lame writes it (an "Info" or "Xing" header naming "Lavc"); SECONDS (default 20) each;
# - tags as mutagen writes them: ID3v2.3 and ID3v2.4 with UTF-16, UTF-8 or Latin-1 text,
#   with and without a front cover (about 35 KB or 150 KB) and an ID3v1 tag, with the
#   padding mutagen chooses; ffmpeg's own ID3v2.4 tag (UTF-8, no padding) on files it wrote,
#   some with its ID3v1 tag; a few files with an ID3v1 tag alone; rarely an APEv2 or a
#   Lyrics3 v2.00 block before the ID3v1 tag.
# The layouts come in a fixed, shuffled order (the same for every run of the same COUNT);
# the script prints how many files each got. Never run by the tests (about 2.4 GB for
# 10,000 files of 20 s).
# Usage: bench/make_layouts_folder.sh FOLDER [COUNT [SECONDS]]
# Needs: ffmpeg, lame, python3-mutagen.
set -eu
. "$(dirname "$0")/folder_sources.sh"
folder=${1:?target folder}
count=${2:-3000}
seconds=${3:-20}
mkdir -p "$folder"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

make_tone "$seconds" "$tmp/tone.wav"
lame --quiet -b 128 "$tmp/tone.wav" "$tmp/lame_cbr128.mp3"
lame --quiet -b 192 "$tmp/tone.wav" "$tmp/lame_cbr192.mp3"
lame --quiet -b 320 "$tmp/tone.wav" "$tmp/lame_cbr320.mp3"
lame --quiet -V 0 "$tmp/tone.wav" "$tmp/lame_v0.mp3"
lame --quiet -V 2 "$tmp/tone.wav" "$tmp/lame_v2.mp3"
lame --quiet --abr 160 "$tmp/tone.wav" "$tmp/lame_abr160.mp3"
# Without the LAME tag frame: no "Info" or "Xing" header, as older rippers left files.
lame --quiet -t -b 192 "$tmp/tone.wav" "$tmp/lame_plain192.mp3"
# ffmpeg writes its own ID3v2.4 tag (TSSE) in front of the stream; it stays unless retagged.
ffmpeg -v error -y -i "$tmp/tone.wav" -c:a libmp3lame -b:a 192k "$tmp/lavc_cbr192.mp3"
ffmpeg -v error -y -i "$tmp/tone.wav" -c:a libmp3lame -q:a 2 "$tmp/lavc_vbr.mp3"
make_cover "$tmp/cover.jpg"
ffmpeg -v error -y -f lavfi -i "testsrc2=size=1000x1000:duration=1" -frames:v 1 -q:v 1 -bitexact "$tmp/cover_large.jpg"

/usr/bin/python3 - "$folder" "$count" "$tmp" <<'PY'
import concurrent.futures, os, random, shutil, subprocess, sys
from mutagen.apev2 import APEv2
from mutagen.id3 import (ID3, APIC, COMM, TALB, TCOM, TCON, TDAT, TDRC, TENC, TIT2, TPE1, TPE2, TPOS,
                         TRCK, TSSE, TXXX, TYER, Encoding)

folder, count, tmp = sys.argv[1], int(sys.argv[2]), sys.argv[3]
src = lambda name: os.path.join(tmp, name)
cover = open(src("cover.jpg"), "rb").read()
cover_large = open(src("cover_large.jpg"), "rb").read()

# Names outside Latin-1 for the Unicode layouts; Latin-1 ones for the Latin-1 layouts.
wide = ["Sigur Rós", "Björk", "Дельфин", "坂本龍一", "Mötley Crüe", "Zoë Keating", "Ólafur Arnalds", "Ἀνδρέας"]
latin = ["Sigur Rós", "Björk", "Motörhead", "Zoë Keating", "Ólafur Arnalds", "Portishead", "Françoise Hardy"]
genres = ["Post-Rock", "Electronic", "(17)", "Jazz", "Classical", "Hip-Hop", "Ambient"]

# Per layout: its share of every 100 files, the audio, the ID3v2 version and text encoding
# (None: no ID3v2 tag of mutagen's), the cover, the ID3v1 tag and the trailer.
layouts = [
    # name                   share audio                                 v   encoding        cover        v1     trailer
    ("lame-cbr v2.3 utf16",     18, ["lame_cbr192.mp3", "lame_cbr320.mp3", "lame_cbr128.mp3"], 3, Encoding.UTF16, cover, True, None),
    ("lame-vbr v2.4 utf8",      18, ["lame_v0.mp3", "lame_v2.mp3"], 4, Encoding.UTF8, cover, False, None),
    ("lame-vbr v2.3 latin1",    12, ["lame_v2.mp3", "lame_abr160.mp3"], 3, Encoding.LATIN1, None, True, None),
    ("lame-vbr v2.4 utf16",     10, ["lame_v0.mp3", "lame_abr160.mp3"], 4, Encoding.UTF16, cover_large, False, None),
    ("ffmpeg own v2.4",         12, ["lavc_cbr192.mp3", "lavc_vbr.mp3"], "ffmpeg", None, None, None, None),
    ("ffmpeg v2.3 utf16",       12, ["lavc_cbr192.mp3", "lavc_vbr.mp3"], 3, Encoding.UTF16, cover, True, None),
    ("ffmpeg v2.4 latin1",       8, ["lavc_vbr.mp3", "lavc_cbr192.mp3"], 4, Encoding.LATIN1, cover_large, False, None),
    ("lame-plain v2.3 utf16",    4, ["lame_plain192.mp3"], 3, Encoding.UTF16, None, True, None),
    ("lame-cbr id3v1 only",      3, ["lame_cbr128.mp3", "lame_plain192.mp3"], None, None, None, True, None),
    ("lame-cbr v2.3 apev2",      2, ["lame_cbr192.mp3"], 3, Encoding.UTF16, cover, True, "apev2"),
    ("lame-vbr v2.3 lyrics3",    1, ["lame_v2.mp3"], 3, Encoding.LATIN1, None, True, "lyrics3"),
]
assert sum(l[1] for l in layouts) == 100
order = [k for k, l in enumerate(layouts) for _ in range(l[1])]
random.Random(54).shuffle(order)


def texts(i, names):
    artist = names[i % len(names)]
    dash = "–" if names is wide else "-"
    return dict(title="Track %d %s %s" % (i, dash, names[(i + 3) % len(names)]),
                artist=artist, album="Album %d" % (i % 300), track="%d/%d" % (i % 14 + 1, 14),
                year=1965 + i % 58, genre=genres[i % len(genres)])


def id3v2(path, i, version, enc, picture, v1):
    names = latin if enc == Encoding.LATIN1 else wide
    t = texts(i, names)
    tag = ID3(path) if open(path, "rb").read(3) == b"ID3" else ID3()  # an ffmpeg file keeps its TSSE
    tag.add(TIT2(encoding=enc, text=t["title"]))
    tag.add(TPE1(encoding=enc, text=t["artist"]))
    if i % 3 == 0:
        tag.add(TPE2(encoding=enc, text=t["artist"]))
    tag.add(TALB(encoding=enc, text=t["album"]))
    tag.add(TRCK(encoding=enc, text=t["track"]))
    if i % 4 == 0:
        tag.add(TPOS(encoding=enc, text="1/2"))
    tag.add(TCON(encoding=enc, text=t["genre"]))
    if version == 4:
        tag.add(TDRC(encoding=enc, text="%d-%02d-%02d" % (t["year"], i % 12 + 1, i % 28 + 1) if i % 2 else str(t["year"])))
    else:
        tag.add(TYER(encoding=enc, text=str(t["year"])))
        if i % 2:
            tag.add(TDAT(encoding=enc, text="%02d%02d" % (i % 28 + 1, i % 12 + 1)))
    if i % 5 == 0:
        tag.add(TCOM(encoding=enc, text=names[(i + 1) % len(names)]))
    if i % 3 != 2:
        tag.add(COMM(encoding=enc, lang="eng", desc="", text="Ripped from the original CD"))
    if i % 7 == 0:
        tag.add(TENC(encoding=enc, text="Exact Audio Copy"))
    if i % 2 == 0:
        for desc, value in (("replaygain_track_gain", "-%.2f dB" % (6 + i % 5)), ("replaygain_track_peak", "0.988%03d" % (i % 1000)),
                            ("replaygain_album_gain", "-7.12 dB"), ("replaygain_album_peak", "1.000000")):
            tag.add(TXXX(encoding=enc, desc=desc, text=value))
    if picture is not None:
        tag.add(APIC(encoding=Encoding.LATIN1, mime="image/jpeg", type=3, desc="", data=picture))
    tag.save(path, v2_version=version, v1=2 if v1 else 0)


def id3v1_only(path, i):
    t = texts(i, latin)
    tag = ID3()
    for frame, key in ((TIT2, "title"), (TPE1, "artist"), (TALB, "album")):
        tag.add(frame(encoding=Encoding.LATIN1, text=t[key]))
    tag.add(TRCK(encoding=Encoding.LATIN1, text=t["track"]))
    tag.add(TYER(encoding=Encoding.LATIN1, text=str(t["year"])))
    tag.save(path, v2_version=3, v1=2)
    ID3(path).delete(path, delete_v1=False, delete_v2=True)


def lyrics3(path, i):
    # A Lyrics3 v2.00 block between the audio and the ID3v1 tag.
    fields = b"IND00002" + b"10"
    lyr = b"First line\r\nSecond line of song %d\r\n" % i
    fields += b"LYR%05d" % len(lyr) + lyr + b"ETT%05d" % 9 + b"Long name"
    block = b"LYRICSBEGIN" + fields
    block += b"%06d" % len(block) + b"LYRICS200"
    data = open(path, "rb").read()
    open(path, "wb").write(data[:-128] + block + data[-128:])


def ffmpeg_own(path, source, i):
    t = texts(i, wide)
    args = ["ffmpeg", "-v", "error", "-y", "-i", source, "-c", "copy", "-map_metadata", "-1"]
    for key in ("title", "artist", "album", "track", "genre"):
        args += ["-metadata", "%s=%s" % (key, t[key])]
    args += ["-metadata", "date=%d" % t["year"]]
    if i % 2:
        args += ["-write_id3v1", "1"]
    subprocess.run(args + [path], check=True)


counts = [0] * len(layouts)
pending = []
with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
    for i in range(count):
        k = order[i % 100]
        name, _, audio, version, enc, picture, v1, trailer = layouts[k]
        counts[k] += 1
        names = latin if enc == Encoding.LATIN1 else wide
        path = os.path.join(folder, "%05d %s - Track %d.mp3" % (i, names[i % len(names)], i))
        source = src(audio[i % len(audio)])
        if version == "ffmpeg":
            pending.append(pool.submit(ffmpeg_own, path, source, i))
            continue
        shutil.copyfile(source, path)
        if trailer == "apev2":
            # Before the tags, so that it lies before the ID3v1 tag, as mp3gain leaves it.
            ape = APEv2()
            ape["Title"], ape["Artist"], ape["MP3GAIN_MINMAX"] = "Track %d" % i, names[i % len(names)], "120,210"
            ape.save(path)
        if version is None:
            id3v1_only(path, i)
        else:
            id3v2(path, i, version, enc, picture, v1)
        if trailer == "lyrics3":
            lyrics3(path, i)
    for job in pending:
        job.result()
for (name, *_), n in zip(layouts, counts):
    print("  %-24s %6d files" % (name, n))
print("%d files written to %s" % (count, folder))
PY
