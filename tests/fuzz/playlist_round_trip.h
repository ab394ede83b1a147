#pragma once
// The round trip the playlist targets share: the input is a playlist file beside a few
// audio files it may name; it is loaded and saved, the save loaded and saved again, and
// the two saves must be identical. Where the format has them, the entries are also written
// with names relative to the playlist and extended information, and must read back as
// the same paths.

#include <QFile>
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"

namespace fuzz {

// Audio files the fuzzed playlists can name ("a.mp3", "b.MP3", "c.mp2", beside them).
void makePlaylistNeighbours();

template <class Format>
void playlistRoundTrip(const std::uint8_t* data, std::size_t size, const char* extension) {
  quietDialogs();
  makePlaylistNeighbours();
  const QString input = scratchPath(QStringLiteral("in.") + QLatin1String(extension));
  const QString first = scratchPath(QStringLiteral("first.") + QLatin1String(extension));
  const QString second = scratchPath(QStringLiteral("second.") + QLatin1String(extension));
  if (!writeFile(input, bytes(data, size))) return;
  Format reader;
  if (!reader.LoadFromFile(input)) return;
  QFile::remove(first);
  if (!reader.SaveToFile(first)) return;
  Format again;
  if (!again.LoadFromFile(first)) fault("playlist: a written playlist does not load again");
  QFile::remove(second);
  if (!again.SaveToFile(second)) fault("playlist: a playlist read from our own write cannot be written");
  expectSameWrite(extension, readFile(first), readFile(second));

  if constexpr (requires { reader.RelativePaths; }) {
    const QString relative = scratchPath(QStringLiteral("relative.") + QLatin1String(extension));
    reader.RelativePaths = true;
    reader.Extended = true;
    QFile::remove(relative);
    if (!reader.SaveToFile(relative)) fault("playlist: a playlist that saved cannot be saved with relative names");
    Format back;
    if (!back.LoadFromFile(relative)) fault("playlist: a playlist written with relative names does not load again");
    QStringList written, read;
    reader.GetPaths(written);
    back.GetPaths(read);
    if (written != read) fault("playlist: an entry written with a relative name reads back as another");
  }
}

}  // namespace fuzz
