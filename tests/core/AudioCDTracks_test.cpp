// Audio-CD tracks from the CDDB grid, and list items copied to another volume.
#include "core/KZRNodeData.h"
#include "library_fixture.h"

namespace {

// Row 0 is a header and row t belongs to track t, so the grid has one row more than there are
// tracks. Every cell not set below is named after its column, "c5" for column 5, so a stored value
// tells which column it was read from.
QList<QStringList> CDGrid(int tracks) {
  QList<QStringList> grid{QStringList(26, "header")};
  for (int t = 1; t <= tracks; ++t) {
    QStringList row;
    for (int c = 0; c < 26; ++c) row << QStringLiteral("c%1").arg(c);
    row[0] = QString::number(t);
    // Track 2 gets a year that is no number; it has to end up as 0 in recyear.
    row[12] = t == 2 ? "soon" : "1999";
    grid << row;
  }
  return grid;
}

}  // namespace

TEST_F(LibraryVolume, AnAudioCDBecomesAVolumeOfTrackRows) {
  const qint64 cds = module->AddAudioCDLibrary("CDs");
  QList<int> lengths;
  for (int t = 1; t <= 12; ++t) lengths << 100 + t;
  ASSERT_TRUE(module->AddAudioCD(cds, "Rock", lengths, CDGrid(12), 77));
  const qint64 cdVolume = module->GetVolumeID(cds, "Rock");
  platform::RowSet r = module->Database().query(
      "SELECT filename, path, bitrate, frequency, media, ItemType, songlength, artist, band_orch, recyear, album "
      "FROM tblDetail WHERE alias_id = ? ORDER BY id",
      {cdVolume});
  QStringList names;
  while (r.next()) {
    names << r.text(0);
    EXPECT_EQ(r.text(1), "/dev/cdrom:");
    EXPECT_EQ(r.integer(2), 192);
    EXPECT_EQ(r.integer(3), 48000);
    EXPECT_EQ(r.text(4), "CD");
    EXPECT_EQ(r.integer(5), 3);
    // The row's name is already in the list, so its size is the track number: track 1 has length
    // 101, track 12 has 112.
    EXPECT_EQ(r.integer(6), 100 + names.size());
    EXPECT_EQ(r.text(7), "c5");
    EXPECT_EQ(r.text(8), "c21");
    EXPECT_EQ(r.integer(9), names.size() == 2 ? 0 : 1999);
    EXPECT_EQ(r.text(10), "c2");
  }
  ASSERT_EQ(names.size(), 12);
  EXPECT_EQ(names.first(), "track01.cda");
  EXPECT_EQ(names.last(), "track12.cda");
  EXPECT_EQ(module->Database().scalar("SELECT CDID FROM tblAliases WHERE alias_id = ?", {cdVolume}).toInt(), 77);

  // A failure keeps neither the volume nor any of its rows.
  module->Database().execute("CREATE TRIGGER refuse BEFORE INSERT ON tblDetail WHEN NEW.filename = 'track03.cda' "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  // The trigger refuses the third track's row. The count below still being the 12 rows of "Rock"
  // shows that tracks 1 and 2 of "Pop" did not stay behind either.
  EXPECT_FALSE(module->AddAudioCD(cds, "Pop", lengths, CDGrid(5), 78));
  EXPECT_EQ(dialogs.shown.last(), "DBInsert: refused");
  EXPECT_EQ(module->GetVolumeID(cds, "Pop"), 0);
  EXPECT_EQ(module->Database().scalar("SELECT count(*) FROM tblDetail").toInt(), 12);
}

TEST_F(LibraryVolume, AListItemIsCopiedWithoutItsIdOrMixMark) {
  TKZRNodeData item;
  item.ID = 999;
  item.HasMixTag = true;
  item.Path = "/m/";
  item.FileName = "a.mp3";
  // The apostrophe would end a quoted SQL string if the value were pasted into the statement; it
  // has to come back unchanged.
  item.Artist = "O'Brien";
  item.Media = "CD";
  item.Rating = 4;
  const qint64 other = module->AddVolume(module->GetLibraryID("L"), "Other", 0);
  module->CopyNodeToVolume(other, item);
  EXPECT_EQ(module->Database().scalar("SELECT count(*) FROM tblDetail").toInt(), 0);  // pending until posted
  module->PostPendingBatch();
  platform::RowSet r = module->Database().query("SELECT id, path, artist, mixmaster, rating, alias_id FROM tblDetail");
  ASSERT_TRUE(r.next());
  EXPECT_NE(r.integer(0), 999);
  // The closing slash of the item's path is dropped when the row is stored.
  EXPECT_EQ(r.text(1), "/m");
  EXPECT_EQ(r.text(2), "O'Brien");
  EXPECT_EQ(r.integer(3), 0);
  EXPECT_EQ(r.integer(4), 4);
  EXPECT_EQ(r.integer(5), other);
  // The first post has to empty the batch, or this one would insert the same row again.
  module->PostPendingBatch();  // nothing twice
  EXPECT_EQ(module->Database().scalar("SELECT count(*) FROM tblDetail").toInt(), 1);
}
