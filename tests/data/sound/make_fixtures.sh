#!/bin/sh
# Regenerates the sound fixtures of the player tests. The outputs are committed, so the
# tests need only ffmpeg (the peer their decoded samples are compared with).
# Needs: ffmpeg, lame, twolame, oggenc (vorbis-tools), /usr/bin/python3 with mutagen.
set -eu
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

tone() { ffmpeg -v error -y -f lavfi -i "sine=frequency=$1:sample_rate=$2:duration=$3" -ac "$4" -bitexact -map_metadata -1 "$5"; }
tone 440 44100 1.5 2 "$tmp/s44.wav"
tone 660 32000 1.3 1 "$tmp/m32.wav"
tone 330 22050 1.4 1 "$tmp/m22.wav"

# MPEG-1 Layer III, 64 kbit/s stereo.
lame --quiet -b 64 --resample 44.1 "$tmp/s44.wav" tone.mp3
# MPEG-1 Layer II, 32 kHz mono, 64 kbit/s.
twolame --quiet -b 64 -m m "$tmp/m32.wav" tone.mp2
# Ogg Vorbis, 22.05 kHz mono, lowest quality.
oggenc --quiet -q 0 -o tone.ogg "$tmp/m22.wav"
# A four-channel tracker module written byte by byte.
python3 make_module.py

# A mix file: the MPEG fixture with a mix tag of three songs.
cp tone.mp3 mix.mp3
/usr/bin/python3 - <<'PY'
from mutagen.id3 import ID3, TXXX
mix = ("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Tracks>\r\n"
       "<Track>\r\n<Artist>First&#32;Artist</Artist>\r\n<Title>Opening</Title>\r\n<SongLength>200</SongLength>\r\n</Track>\r\n"
       "<Track>\r\n<Remix>Dub&#32;Mix</Remix>\r\n<SongLength>185</SongLength>\r\n</Track>\r\n"
       "<Track>\r\n<Artist>Third</Artist>\r\n<Title>Closer</Title>\r\n<SongLength>4:00</SongLength>\r\n</Track>\r\n"
       "</Tracks>")
tag = ID3()
tag.add(TXXX(encoding=0, desc="#Vantor2 MixTag", text=[mix]))
tag.save("mix.mp3", v2_version=3)
PY
