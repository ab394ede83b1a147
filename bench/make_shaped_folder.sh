#!/bin/sh
# Fills a folder with COUNT (default 2000) MP3 files shaped like a typical ripped library:
# 20 s of 128 kbit/s audio with a LAME "Info" header, an ID3v2.3 tag with the usual text
# frames, a JPEG front cover of COVER_SIDE pixels square (default 600: about 35 KB; 1750:
# about 200 KB) and 2 KB of padding. For tag_read_compare_bench and library_bench; never
# run by the tests (it writes about 700 MB, 1.6 GB with 3,000 covers of 200 KB).
# Usage: bench/make_shaped_folder.sh FOLDER [COUNT [COVER_SIDE]]
# Needs: ffmpeg, lame, python3-mutagen.
set -eu
. "$(dirname "$0")/folder_sources.sh"
folder=${1:?target folder}
count=${2:-2000}
cover_side=${3:-600}
mkdir -p "$folder"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

make_tone 20 "$tmp/tone.wav"
lame --quiet -b 128 "$tmp/tone.wav" "$tmp/audio.mp3"
make_cover "$tmp/cover.jpg" "$cover_side"

/usr/bin/python3 - "$folder" "$count" "$tmp/audio.mp3" "$tmp/cover.jpg" <<'PY'
import os, shutil, sys
from mutagen.id3 import ID3, APIC, COMM, TALB, TCON, TIT2, TPE1, TRCK, TYER, Encoding
folder, count, audio, cover = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
jpeg = open(cover, "rb").read()
for i in range(count):
    path = os.path.join(folder, "track%05d.mp3" % i)
    shutil.copyfile(audio, path)
    tag = ID3()
    tag.add(TIT2(encoding=Encoding.LATIN1, text="Title %d" % i))
    tag.add(TPE1(encoding=Encoding.LATIN1, text="Artist %d" % (i % 50)))
    tag.add(TALB(encoding=Encoding.LATIN1, text="Album %d" % (i % 200)))
    tag.add(TYER(encoding=Encoding.LATIN1, text=str(1970 + i % 50)))
    tag.add(TRCK(encoding=Encoding.LATIN1, text="%d/20" % (i % 20 + 1)))
    tag.add(TCON(encoding=Encoding.LATIN1, text="(17)"))
    tag.add(COMM(encoding=Encoding.LATIN1, lang="eng", desc="", text="Comment"))
    tag.add(APIC(encoding=Encoding.LATIN1, mime="image/jpeg", type=3, desc="", data=jpeg))
    tag.save(path, v2_version=3, padding=lambda info: 2048)
print("%d files written to %s" % (count, folder))
PY
