#pragma once
// What the now-playing popup says about the playing file: a title, a column of labels and
// a column of thirteen values, each line ended by "\r" as the popup's texts are kept, and
// the popup's height. Computed without any window so that it can be checked on its own.

#include <QString>
#include <QStringList>

struct TNowPlayingInfo {
  QString Title;
  QString Labels;      // "Artist:\rTitle:\r..." or empty without a file
  QString Values;      // the values, "\r" between them, the bitrate followed by " kBps"
  QStringList ValueList;  // the thirteen values as shown, one per line
  int Height = 0;

  static QString NoFileTitle();  // "No file playing..."
  static QString UnknownValue();  // "<Unknown>", for an empty value
};

// The info for FileName, quick-loaded with ID3v1, ID3v2 and stream information; an empty
// FileName gives the "No file playing..." info.
TNowPlayingInfo NowPlayingInfoFor(const QString& FileName);
