#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Vantor2 needs.
# Idempotent: silent when nothing is missing.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build ccache pkg-config lld
  # libraries
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev
  libvorbis-dev libogg-dev zlib1g-dev libsqlite3-dev libxml2-dev libxslt1-dev
  libsodium-dev libcdio-dev libpng-dev
  libmpg123-dev libopenmpt-dev libsdl2-dev
  # the system mixer behind the player's volume
  libasound2-dev
  # the disc burner: ISO 9660 images and writing them
  libburn-dev libisofs-dev
  # the statistics window's bar charts, flat and in 3-D (the 3-D package's CMake files need Qt Qml's)
  qt6-charts-dev qt6-datavisualization-dev qt6-declarative-dev
  # tests and their independent peers
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  python3-mutagen vorbis-tools libxml2-utils poppler-utils sqlite3 lame twolame ffmpeg id3v2 strace e2fsprogs
  # another tagger writing beside the program (its own ID3v2.4 layout, file times kept)
  eyed3
  # a player's playlist parser (M3U, PLS), read from python: the peer of the playlist files
  python3-gi gir1.2-totemplparser-1.0
  # the request layer's https servers: their certificates
  openssl
  # the request layer's peer proxy: a standard forwarding proxy run with a test's own settings
  tinyproxy-bin
  libdiscid-dev
  # the stream fixtures' Musepack SV8 encoder (tests/data/streams/make_fixtures.sh)
  musepack-tools
  # the burner's peers: isoinfo reads the volume, bsdtar extracts the image
  genisoimage libarchive-tools
  xvfb xauth
  # the small-screen test: a real window manager on the virtual screen, and xwininfo reading its frames
  openbox x11-utils
  # the tests of the real program driven as a user drives it: keys and clicks sent to its windows
  xdotool
  # scripts/test-busy.sh: the suite on a machine kept busy on purpose
  stress-ng
  # the peer tag reader the loads are measured against, and the tag tests' second peer
  libtag1-dev
  # a FUSE file system over a folder (the settings on a mount whose leases cannot see every writer),
  # and fusermount3 to take it down
  bindfs fuse3
  # a Btrfs image mounted through a loop device: a subvolume's files, whose device differs from the lock table's
  btrfs-progs
  # a save's copy keeps the file's extended attributes and ACL: getfattr/setfattr and getfacl/setfacl read them back
  attr acl
  # the save benchmarks count instructions with callgrind
  valgrind
)

# One query for all of them: a start of the program runs this every time.
declare -A installed=()
while IFS=$'\t' read -r name status; do
  [ "$status" = "install ok installed" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package}\t${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
