#include "library/DBEAlbumViewEntries.h"

int TDBPictureItem::Height() const { return qMax(DefaultHeight, Thumbnail.isNull() ? 0 : Thumbnail.height() + 4); }
QString TAlbumLocationFilter::Condition() const { return {}; }
QVariantList TAlbumLocationFilter::Values() const { return {}; }
bool MatchesInitialFilter(int, const QString&) { return true; }
std::vector<TDBPictureItem> LoadAlbumEntries(TVantorDataModule&, TAlbumViewMode, const TAlbumLocationFilter&, int) {
  return {};
}
void InitializeAlbumEntry(TVantorDataModule&, TAlbumViewMode, bool, TDBPictureItem& Entry) { Entry.Initialized = true; }
TItemQuery AlbumEntryQuery(TAlbumViewMode, const TDBPictureItem&) { return {}; }
void RemoveAlbumEntry(TVantorDataModule&, TAlbumViewMode, const TDBPictureItem&) {}
QStringList AlbumFilterLibraries(TVantorDataModule&, int) { return {}; }
QStringList AlbumFilterVolumes(TVantorDataModule&, const QString&) { return {}; }
