#pragma once
// The entries of the album and artist view and the library work behind them: the list of
// album (or artist-album) entries per volume, each entry's artist, summary and picture,
// the item query that lists an entry's tracks, and the removal of an entry's tracks.
//
// An untitled entry (album NULL or empty) stays within its volume and takes both NULL and
// empty albums; the same holds for an unnamed artist. Every value is a bound parameter.

#include <QImage>
#include <QList>
#include <QString>
#include <QVariantList>
#include <vector>

#include "core/VantorDataModule.h"
#include "library/ItemQuery.h"

enum class TAlbumViewMode { Albums = 0, Artists = 1 };

struct TDBPictureItem {
  qint64 PictureID = -1;  // tblPictures.Pic_ID, -1 for none
  QImage Thumbnail;       // null when there is no picture or it does not decode
  QString Album;
  QString Artist;
  QString Library;
  QString Volume;
  qint64 VolumeID = -1;
  qint64 TrackCount = 0;
  int Reserved = 0;
  qint64 TotalLength = 0;  // seconds
  bool Initialized = false;

  static constexpr int DefaultHeight = 68;
  // The larger of 68 and the thumbnail's height + 4.
  int Height() const;
};

// The narrowing of the list by library type (0 none, 1 audio-file, 2 audio-CD libraries),
// library and volume names (empty: any).
struct TAlbumLocationFilter {
  int LibraryType = 0;
  QString Library;
  QString Volume;
  // The SQL condition on tblCollections/tblAliases with its values; empty for none.
  QString Condition() const;
  QVariantList Values() const;
};

// The entries of a list before any is read: the items of the library module's album list
// that make entries, and their order (row n shows Items[Order[n]]). A large library has
// tens of thousands of albums; an entry is made from its item only when it is needed.
struct TAlbumEntryList {
  QList<TDBAlbumItem> Items;
  std::vector<int> Order;

  int Count() const { return int(Order.size()); }
  const TDBAlbumItem& Item(int Row) const { return Items[Order.at(std::size_t(Row))]; }
  // The row's entry as the list gives it, not initialised.
  TDBPictureItem Entry(int Row) const;
};

// Loads the entries of the mode with the filters, one per album (and artist) and volume;
// NULL and empty names meet in one entry. The tool bar's first-character filter takes the
// entries whose name is under InitialTag's key (initial_letter::Matches; 0 for every
// entry), in the letters' order. The module's album list is taken over (it is left empty).
TAlbumEntryList LoadAlbumEntries(TVantorDataModule& Module, TAlbumViewMode Mode, const TAlbumLocationFilter& Location,
                                 int InitialTag);

// Reads an entry's artist (album mode: the one artist of the album in its volume, or
// "Various Artists"), its summary when WithSummary, its picture and thumbnail.
void InitializeAlbumEntry(TVantorDataModule& Module, TAlbumViewMode Mode, bool WithSummary, TDBPictureItem& Entry);

// The tracks of an entry: the album in its volume (artist mode: of its artist).
TItemQuery AlbumEntryQuery(TAlbumViewMode Mode, const TDBPictureItem& Entry);

// Deletes the entry's tracks (artist mode: only that artist's) in one transaction; the
// picture goes too when no track of the album is left in the volume.
void RemoveAlbumEntry(TVantorDataModule& Module, TAlbumViewMode Mode, const TDBPictureItem& Entry);

// The library names of a type (1 audio-file, 2 audio-CD), and a library's volume names.
QStringList AlbumFilterLibraries(TVantorDataModule& Module, int LibraryType);
QStringList AlbumFilterVolumes(TVantorDataModule& Module, const QString& Library);
