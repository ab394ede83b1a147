#!/bin/sh
# Fills a folder with COUNT (default 2000) MP3 files shaped like a real collection, for
# tag_read_compare_bench, folder_scan_bench and startup_usable_bench:
# - audio from three encoders in turn: LAME at a constant rate (a LAME "Info" header),
#   ffmpeg's libmp3lame (an "Info" header that names another encoder, "Lavc..."), LAME
#   at a variable rate (a "Xing" header); SECONDS (default 30) each;
# - ID3v2.3 and ID3v2.4 tags in turn, their text in UTF-16 (ID3v2.4: UTF-16 or UTF-8 in
#   turn) with names outside Latin-1, a date frame (TYER+TDAT, or TDRC), a comment,
#   the four replay-gain TXXX frames, an encoder-settings frame, a front cover of
#   about 35 KB and padding of 1 to 4 KB.
# Never run by the tests (about 1.1 GB for 2000 files of 30 s).
# Usage: bench/make_realistic_folder.sh FOLDER [COUNT [SECONDS]]
# Needs: ffmpeg, lame, python3-mutagen.
set -eu
. "$(dirname "$0")/folder_sources.sh"
folder=${1:?target folder}
count=${2:-2000}
seconds=${3:-30}
mkdir -p "$folder"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

make_tone "$seconds" "$tmp/tone.wav"
lame --quiet -b 192 "$tmp/tone.wav" "$tmp/lame_cbr.mp3"
lame --quiet -V 2 "$tmp/tone.wav" "$tmp/lame_vbr.mp3"
ffmpeg -v error -y -i "$tmp/tone.wav" -c:a libmp3lame -b:a 160k -map_metadata -1 "$tmp/lavc.mp3"
make_cover "$tmp/cover.jpg"

/usr/bin/python3 - "$folder" "$count" "$tmp" <<'PY'
import os, shutil, sys
from mutagen.id3 import (ID3, APIC, COMM, TALB, TCON, TDAT, TDRC, TIT2, TPE1, TPE2, TRCK, TSSE,
                         TXXX, TYER, Encoding)
folder, count, tmp = sys.argv[1], int(sys.argv[2]), sys.argv[3]
audio = [os.path.join(tmp, n) for n in ("lame_cbr.mp3", "lavc.mp3", "lame_vbr.mp3")]
jpeg = open(os.path.join(tmp, "cover.jpg"), "rb").read()
names = ["Sigur Rós", "Björk", "Motörhead", "Дельфин", "坂本龍一", "Mötley Crüe", "Zoë Keating"]
for i in range(count):
    path = os.path.join(folder, "%02d %s - Track %05d.mp3" % (i % 20 + 1, names[i % len(names)], i))
    shutil.copyfile(audio[i % 3], path)
    v24 = i % 2 == 1
    enc = Encoding.UTF16 if not v24 or i % 4 == 1 else Encoding.UTF8
    tag = ID3()
    tag.add(TIT2(encoding=enc, text="Track %d – %s" % (i, names[(i + 3) % len(names)])))
    tag.add(TPE1(encoding=enc, text=names[i % len(names)]))
    tag.add(TPE2(encoding=enc, text=names[i % len(names)]))
    tag.add(TALB(encoding=enc, text="Album %d «Live»" % (i % 200)))
    tag.add(TRCK(encoding=enc, text="%d/20" % (i % 20 + 1)))
    tag.add(TCON(encoding=enc, text="Post-Rock"))
    year = 1970 + i % 50
    if v24:
        tag.add(TDRC(encoding=enc, text="%d-%02d-%02d" % (year, i % 12 + 1, i % 28 + 1)))
    else:
        tag.add(TYER(encoding=enc, text=str(year)))
        tag.add(TDAT(encoding=enc, text="%02d%02d" % (i % 28 + 1, i % 12 + 1)))
    tag.add(COMM(encoding=enc, lang="eng", desc="", text="Ripped from the original CD"))
    tag.add(TSSE(encoding=enc, text="LAME 3.100 -V2" if i % 3 != 1 else "Lavf59.27.100"))
    for desc, value in (("replaygain_track_gain", "-%.2f dB" % (6 + i % 5)), ("replaygain_track_peak", "0.988%03d" % i),
                        ("replaygain_album_gain", "-7.12 dB"), ("replaygain_album_peak", "1.000000")):
        tag.add(TXXX(encoding=enc, desc=desc, text=value))
    tag.add(APIC(encoding=Encoding.LATIN1, mime="image/jpeg", type=3, desc="", data=jpeg))
    tag.save(path, v2_version=4 if v24 else 3, padding=lambda info, i=i: 1024 * (1 + i % 4))
print("%d files written to %s" % (count, folder))
PY
