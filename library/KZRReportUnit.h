#pragma once
// The basic report: the files of a list grouped as libraries, volumes, folders and files,
// with counts, totals and averages on the group rows and the chosen tag columns on the
// file rows, written as aligned plain text or as an HTML table. Sizes and lengths add up
// in 64 bits; HTML escapes every name and value.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

#include "library/ReportSheet.h"

class TKZRContainer;

// The 26 tag texts of a file, in this order.
enum TReportTag {
  rtAlbumSubtitle, rtBand, rtBPM, rtComment, rtComposer, rtConductor, rtCopyright, rtFeaturedArtist, rtLyricist,
  rtMood, rtPreference, rtPublisher, rtRating, rtSituation, rtTempo, rtTags, rtArtist, rtAlbum, rtTitle, rtRemix,
  rtSubtitle, rtGenre, rtRecYear, rtRelYear, rtTrack, rtCD, rtTagCount
};
using TReportTags = std::array<QString, rtTagCount>;

struct TListFileItem {
  QString Name;
  qint64 Size = 0;
  qint64 Length = 0;  // seconds
  int Bitrate = 0;
  TReportTags Tags;
};

// A folder, volume or library: its name and the items one level down, in order of arrival;
// an item is found by its exact, case-sensitive name (through an index, so that a folder
// of thousands of files is filled in linear time).
template <class Child>
struct TListGroupItem {
  QString Name;
  std::vector<Child> Items;
  // The index of the item named Name, or -1.
  int ItemExists(const QString& ItemName) const { return index_.value(ItemName, -1); }
  // The item named Name, appended when missing.
  Child& Add(const QString& ItemName) {
    const int at = ItemExists(ItemName);
    if (at >= 0) return Items[std::size_t(at)];
    return Append(Child{}, ItemName);
  }
  // Appends Item under ItemName (which no item has yet).
  Child& Append(Child Item, const QString& ItemName) {
    Item.Name = ItemName;
    index_.insert(ItemName, int(Items.size()));
    Items.push_back(std::move(Item));
    return Items.back();
  }

 private:
  QHash<QString, int> index_;
};
using TListPathItem = TListGroupItem<TListFileItem>;
using TListAliasItem = TListGroupItem<TListPathItem>;
using TListCollectionItem = TListGroupItem<TListAliasItem>;
using TListCollectionItems = TListGroupItem<TListCollectionItem>;

// One report row: Level 0 library, 1 volume, 2 folder, 3 file; Texts[0] is the name
// (without its indentation), then Volumes, Folders, Files, Size, Length, Bitrate and the
// 26 tag texts.
struct TReportItem {
  static constexpr int TextCount = 7 + rtTagCount;
  int Level = 0;
  QString Indent;
  std::array<QString, TextCount> Texts;
};

// An entry of the dialog's column list: the list's order is the column order, the ticked
// entries are the columns written.
struct TReportColumn {
  QString Caption;
  bool Ticked = true;
};

class TKZRBasicReport {
 public:
  enum TMode { mdNone = 0, mdText = 1, mdHTML = 2 };

  TKZRBasicReport();

  // The 33 column captions in the dialog's default order ("Subtitle" appears twice).
  static QStringList DefaultColumnCaptions();
  // A colour stored as blue-green-red in an integer (red in the low byte) as "RRGGBB".
  static QString BGRToHTMLColor(int Color);

  // Adds every row of the list to the tree (the tree is never emptied), in the order of
  // library, volume, folder and file name; the list's own order is left as it is. False
  // when Step stopped it (the rows added so far stay).
  bool LoadFromContainer(TKZRContainer& Container, const TReportStep& Step = {});
  // Adds one file (the tree's own entry point, also for tests and other sources).
  void AddFile(const QString& Library, const QString& Volume, const QString& Folder, const TListFileItem& File);
  const TListCollectionItems& Tree() const { return tree_; }

  // False when Step stopped it (the rows are then incomplete).
  bool BuildRows(bool Libraries, bool Volumes, bool Folders, bool Filenames, int Mode, bool Exclude, bool Border,
                 bool Headers, const TReportStep& Step = {});
  const std::vector<TReportItem>& Rows() const { return rows_; }

  void SetSeparator(const QString& Text) { separator_ = Text; }
  void SetLibraryColor(const QString& Color) { colors_[0] = WithHash(Color); }
  void SetVolumeColor(const QString& Color) { colors_[1] = WithHash(Color); }
  void SetFolderColor(const QString& Color) { colors_[2] = WithHash(Color); }
  void SetFileColor(const QString& Color) { colors_[3] = WithHash(Color); }

  // Replace Lines by the report; false when Step stopped it (Lines are then incomplete).
  bool WriteText(QStringList& Lines, const QList<TReportColumn>& Columns, const TReportStep& Step = {}) const;
  bool WriteHTML(QStringList& Lines, const QList<TReportColumn>& Columns, const TReportStep& Step = {}) const;
  // The report as a sheet, for a PDF and the preview: in Text mode its lines in a fixed
  // font, in HTML mode its table as the page shows it (the page's font, the header row in
  // bold, the rows' colours, the border). Null when Step stopped it.
  std::unique_ptr<TReportSheet> Sheet(const QList<TReportColumn>& Columns, int Mode,
                                      const TReportStep& Step = {}) const;

  // The value of a column on a row, unescaped, and whether it is right-aligned.
  QString GetColumnValue(const QString& Caption, const TReportItem& Row, bool& RightAligned) const;
  int GetColumnWidth(const QString& Caption) const;

 private:
  static QString WithHash(const QString& Color);
  void WriteHeader(QStringList& Lines, const QList<TReportColumn>& Columns, int Mode) const;
  QString Separator() const { return separator_.isEmpty() ? QStringLiteral(" ") : separator_; }
  QString RowColor(int Level) const;

  TListCollectionItems tree_;
  std::vector<TReportItem> rows_;
  bool headers_ = true, border_ = false, exclude_ = false;
  std::array<int, TReportItem::TextCount> widths_{};
  QString separator_;
  std::array<QString, 4> colors_;
};
