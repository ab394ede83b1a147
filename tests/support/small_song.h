#pragma once
// A small MP3 file made in memory: ten MPEG-1 Layer III frames (128 kbit/s, 44.1 kHz) and
// an ID3v1 tag naming song `i` -- a few kilobytes, for folders of many files.

#include <QByteArray>

inline QByteArray SmallSong(int i) {
  QByteArray frame(417, '\0');
  frame.replace(0, 4, QByteArray("\xFF\xFB\x90\x44", 4));
  QByteArray tag("TAG");
  const auto field = [&tag](const QByteArray& text, int size) { tag += text.left(size).leftJustified(size, '\0'); };
  field("Song " + QByteArray::number(i), 30);
  field("Artist " + QByteArray::number(i % 7), 30);
  field("Album", 30);
  field("2001", 4);
  field("", 30);
  tag += char(i % 80);
  return frame.repeated(10) + tag;
}
