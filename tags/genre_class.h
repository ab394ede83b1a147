#pragma once
// Genre names by their ID3v1 genre code, and the media types of the TMED frame with
// their codes. Both are fixed lists, built once; each user makes its own (cheap) object.

#include <QString>
#include <QStringList>

class TGenreObject {
 public:
  // The code that stands for "no genre" in an ID3v1 tag and for an unknown name.
  static constexpr quint8 NoGenre = 255;

  TGenreObject();

  quint8 GetMaxIndex() const { return MaxIndex; }
  // Empty for any index outside the list (255, "no genre", included).
  QString GetGenreName(int index) const;
  // The code of `name`, compared without regard to case; NoGenre when empty or unknown.
  quint8 IndexOfGenre(const QString& name) const;
  void FillStrings(QStringList& strings) const { strings = GenreNames; }
  const QStringList& genreNames() const { return GenreNames; }

 private:
  QStringList GenreNames;  // the index of a name is its genre code
  quint8 MaxIndex = 0;
};

class TMediaObject {
 public:
  TMediaObject();

  quint8 GetMaxIndex() const { return MaxIndex; }
  // Empty for any index outside the list.
  QString GetCode(int index) const;
  // Not case-sensitive; -1 when unknown.
  int IndexOfCode(const QString& code) const;
  // Empty for an unknown code or name.
  QString CodeToName(const QString& code) const;
  QString NameToCode(const QString& name) const;
  void FillStrings(QStringList& strings) const { strings = MediaNames; }
  const QStringList& mediaNames() const { return MediaNames; }
  const QStringList& mediaCodes() const { return MediaCodes; }

 private:
  QStringList MediaNames;  // parallel to MediaCodes
  QStringList MediaCodes;
  quint8 MaxIndex = 0;
};
