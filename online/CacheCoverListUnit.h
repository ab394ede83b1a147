#pragma once
// The cover database file: a plain text file read whole, every group of four lines one
// entry (artist, album, front cover address, back cover address). Lines end with LF or
// CR LF; the text is UTF-8 when valid, else Windows-1252. A trailing group of fewer than
// four lines is ignored. The program never writes the file.

#include <QList>
#include <QString>

struct TCoverItem {
  QString Artist;
  QString Album;
  QString FrontURL;
  QString BackURL;
};

class TCacheCoverList {
 public:
  // Loads FileName; an unreadable file leaves the list empty with LoadError set.
  explicit TCacheCoverList(const QString& FileName);

  // Fills the exact and the resembling match lists with entry indexes, in file order.
  void Search(const QString& Artist, const QString& Album);

  int GetCount() const { return int(items_.size()); }
  int GetExactCount() const { return int(exact_.size()); }
  int GetExactIndex(int i) const { return exact_.value(i, -1); }
  int GetResemblingCount() const { return int(resembling_.size()); }
  int GetResemblingIndex(int i) const { return resembling_.value(i, -1); }
  const TCoverItem& GetItem(int EntryIndex) const { return items_.at(EntryIndex); }

  QString LoadError;

 private:
  QString fileName_;
  QList<TCoverItem> items_;
  QList<QString> codes_;  // the Soundex code of each entry's "artist album"
  QList<int> exact_;
  QList<int> resembling_;
};
