#!/bin/sh
# Regenerates the small stream fixtures used by the tag library tests.
# The outputs are committed, so the tests never need these encoders.
# Needs: ffmpeg, lame, twolame, oggenc, vorbiscomment, mpcenc (musepack-tools), python3.
set -eu
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Half a second of a 440 Hz tone, stereo and mono, at the rates the encoders need.
tone() { ffmpeg -v error -y -f lavfi -i "sine=frequency=440:sample_rate=$1:duration=0.5" -ac "$2" -bitexact -map_metadata -1 "$3"; }
tone 44100 2 "$tmp/s44.wav"
tone 44100 1 "$tmp/m44.wav"
tone 22050 2 "$tmp/s22.wav"
tone 22050 1 "$tmp/m22.wav"
tone 24000 2 "$tmp/s24.wav"
tone 8000 1 "$tmp/m8.wav"

# MPEG-1 Layer III, constant 128 kbit/s, no Xing/LAME header.
lame --quiet -t -b 128 "$tmp/s44.wav" cbr_mpeg1_l3.mp3
# MPEG-1 Layer III, variable bit rate with a Xing/LAME header.
lame --quiet -V 4 "$tmp/s44.wav" vbr_mpeg1_l3_xing.mp3
# MPEG-2 Layer III, stereo, constant 64 kbit/s, no header.
lame --quiet -t -b 64 "$tmp/s22.wav" cbr_mpeg2_l3.mp3
# MPEG-2 Layer III, mono, variable bit rate with a Xing header (13 bytes into the frame).
lame --quiet -V 6 -m m "$tmp/m22.wav" vbr_mpeg2_l3_mono_xing.mp3
# MPEG 2.5 Layer III, mono 8 kHz, constant 16 kbit/s.
lame --quiet -t -b 16 -m m "$tmp/m8.wav" cbr_mpeg25_l3_mono.mp3
# MPEG-1 Layer II, 192 kbit/s stereo.
twolame --quiet -b 192 "$tmp/s44.wav" mpeg1_l2.mp2
# MPEG-2 Layer II, 24 kHz stereo, 96 kbit/s.
twolame --quiet -b 96 "$tmp/s24.wav" mpeg2_l2.mp2
# Ogg Vorbis, quality 0, with some comments, among them ones the editor does not show.
oggenc --quiet -q 0 -o vorbis_q0.ogg \
  -c "title=Sine Song" -c "ARTIST=Tester" -c "ALBUM=Fixtures" -c "TRACKNUMBER=7" \
  -c "DATE=2024" -c "GENRE=Test" -c "COMMENT=ünïcode ✓" \
  -c "REPLAYGAIN_TRACK_GAIN=-3.50 dB" -c "REPLAYGAIN_TRACK_PEAK=0.9" "$tmp/s44.wav"
oggenc --quiet -q 0 -o vorbis_mono22.ogg "$tmp/m22.wav"
# Musepack stream version 8 (its details are not read; the file is known by its mark).
mpcenc --silent --radio "$tmp/s44.wav" musepack_sv8.mpc

# Hand-built byte fixtures: a Musepack SV7 header and a VBRI frame.
python3 make_byte_fixtures.py
