# The sources the bench folder scripts build their files from; sourced, not run.

# make_tone SECONDS OUT: a stereo 440 Hz tone of SECONDS seconds at 44.1 kHz, as WAV.
make_tone() {
  ffmpeg -v error -y -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$1" -ac 2 -bitexact \
    -map_metadata -1 "$2"
}

# make_cover OUT [SIDE]: a SIDExSIDE (default 600x600) test picture as JPEG: about 35 KB at
# 600, 150 KB at 1600, 200 KB at 1750.
make_cover() {
  side=${2:-600}
  ffmpeg -v error -y -f lavfi -i "testsrc2=size=${side}x${side}:duration=1" -frames:v 1 -q:v 2 -bitexact "$1"
}
