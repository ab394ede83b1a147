#pragma once
// A small MP3 file made in memory: ten MPEG-1 Layer III frames (128 kbit/s, 44.1 kHz) and
// an ID3v1 tag -- a few kilobytes, for folders of many files.

#include <QByteArray>

// The file with an ID3v1 tag of Title, Artist and Album (each cut to its 30 characters),
// the year 2001 and the genre byte Genre.
inline QByteArray SmallSong(const QByteArray& Title, const QByteArray& Artist, const QByteArray& Album, int Genre) {
  QByteArray frame(417, '\0');
  frame.replace(0, 4, QByteArray("\xFF\xFB\x90\x44", 4));
  QByteArray tag("TAG");
  const auto field = [&tag](const QByteArray& text, int size) { tag += text.left(size).leftJustified(size, '\0'); };
  field(Title, 30);
  field(Artist, 30);
  field(Album, 30);
  field("2001", 4);
  field("", 30);
  tag += char(Genre);
  return frame.repeated(10) + tag;
}

// Song `i` of the album "Album", by one of seven artists.
inline QByteArray SmallSong(int i) {
  return SmallSong("Song " + QByteArray::number(i), "Artist " + QByteArray::number(i % 7), "Album", i % 80);
}
