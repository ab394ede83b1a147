// Mix entries read from mix tags, and the album pictures.
#include <QDir>
#include <QFile>
#include <QImage>

#include "library/InitialLetter.h"
#include "core/library_fixture.h"

namespace {

// Gives each test one track with the album "Al" in the volume of LibraryVolume. The mix tests
// attach entries to it, and the album lists count it too.
class MixesAndPictures : public LibraryVolume {
 protected:
  void SetUp() override {
    LibraryVolume::SetUp();
    module->Database().execute("INSERT INTO tblDetail (alias_id, path, filename, album) VALUES (?, '/m', 'mix.mp3', 'Al')",
                               {volume});
    // Must directly follow the insert, as another insert on this connection would change the id
    // returned.
    track = module->Database().lastInsertId();
  }
  // Returns the track's mix entries in the order of their ids, one text each: track, title, cd,
  // year, length and artist joined by '|'.
  QStringList Entries() {
    QStringList rows;
    platform::RowSet r = module->Database().query(
        "SELECT track, title, cd, rel_year, songlength, artist FROM tblMix INNER JOIN tblDetail_mix ON "
        "tblMix.mix_id = tblDetail_mix.mix_id WHERE detail_id = ? ORDER BY tblMix.mix_id",
        {track});
    while (r.next())
      rows << QStringList{r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5)}.join('|');
    return rows;
  }
  qint64 track = 0;
};

}  // namespace

TEST_F(MixesAndPictures, AMixTagBecomesLinkedEntries) {
  // A real file the entity below points to; its content would turn up in an artist if the entity
  // were resolved.
  const QString secret = sandbox.path() + "/secret.txt";
  QFile f(secret);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("SECRET");
  f.close();
  // Declared as another encoding, the text is still read as the UTF-8 it is here.
  const QString xml =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
      "<Mix><!-- made by hand -->"
      "<Entry><Title>Één</Title><CurrentCD>1</CurrentCD><TotalCD>2</TotalCD><ReleaseYear>1999</ReleaseYear>"
      "<SongLength>61</SongLength><Artist>A &amp; B</Artist></Entry>"
      "<Entry><Title>Two</Title><TotalCD>2</TotalCD><ReleaseYear>soon</ReleaseYear><SongLength>x</SongLength>"
      "<title>ignored</title></Entry>"
      "<Entry><Title>Three</Title><ReleaseYear></ReleaseYear></Entry>"
      "</Mix>";
  EXPECT_EQ(module->ImportMixTag(track, xml), 3);
  // The track text is position and total. CurrentCD 1 with TotalCD 2 gives "1/2", TotalCD alone
  // gives "2". The year "soon" becomes -1, while an empty year gives 0; the length "x" gives 0
  // too. Element names are case-sensitive, so the lower-case title does not replace "Two".
  EXPECT_EQ(Entries(), (QStringList{"01/03|Één|1/2|1999|61|A & B", "02/03|Two|2|-1|0|", "03/03|Three||0||"}));

  // A document that declares an external entity is refused whole; the file is never read.
  const QString entity = "<!DOCTYPE Mix [<!ENTITY ext SYSTEM \"file://" + secret +
                         "\">]><Mix><Entry><Artist>&ext;</Artist></Entry></Mix>";
  EXPECT_EQ(module->ImportMixTag(track, entity), 0);
  EXPECT_EQ(module->Database().scalar("SELECT count(*) FROM tblMix WHERE artist LIKE '%SECRET%'").toInt(), 0);

  // An unclosed document, plain text and an empty text each import nothing and leave the three
  // earlier entries alone.
  for (const QString& broken : {QStringLiteral("<Mix><Entry>"), QStringLiteral("not xml"), QString()})
    EXPECT_EQ(module->ImportMixTag(track, broken), 0);
  EXPECT_EQ(Entries().size(), 3);

  // Removes the entries themselves, not just their links to the track.
  module->DeleteTrackMixes(track);
  EXPECT_EQ(module->Database().scalar("SELECT count(*) FROM tblMix").toInt(), 0);
  // A child of the root counts as an entry whatever its name, even when it is empty.
  EXPECT_EQ(module->ImportMixTag(track, "<Mix><E/></Mix>"), 1);
  EXPECT_TRUE(module->DeleteTrack(track));
  // With the track gone, entries no track refers to must not remain.
  module->DeleteOrphanMixes();
  EXPECT_EQ(module->Database().scalar("SELECT count(*) FROM tblMix").toInt(), 0);
}

// The library keeps the texts as typed, not the mix tag's stored escapes; lengths whose sum
// does not fit refuse the tag.
TEST_F(MixesAndPictures, MixEntriesHoldTheTextsAsTypedAndLengthsThatFit) {
  // The XML parser removes one level of escapes and the import a second, once: "a&amp;lt;b" is
  // parsed to "a&lt;b" and kept as "a<b", while "&amp;amp;lt;" ends as "&lt;" and is not unescaped
  // further. The length is the largest signed 32-bit value and still fits.
  EXPECT_EQ(module->ImportMixTag(track, "<Tracks><Track><Title>a&amp;lt;b&amp;gt; &amp;amp;lt;&#13;</Title>"
                                        "<Artist>A &amp; B</Artist><SongLength>2147483647</SongLength></Track>"
                                        "</Tracks>"),
            1);
  EXPECT_EQ(Entries(), QStringList{"01/01|a<b> &lt;\r||0|2147483647|A & B"});
  module->DeleteTrackMixes(track);
  // Each text is spliced into one Track below. The first closes it and opens another, so the
  // lengths add up to 2147483647 + 1; the second is too large on its own.
  for (const QString& lengths : {QStringLiteral("<SongLength>2147483647</SongLength></Track><Track><SongLength>1"),
                                 QStringLiteral("<SongLength>99999999999")})
    EXPECT_EQ(module->ImportMixTag(track, "<Tracks><Track>" + lengths + "</SongLength></Track></Tracks>"), 0)
        << lengths.toStdString();
  EXPECT_TRUE(Entries().isEmpty());
}

TEST_F(MixesAndPictures, PicturesAreStoredSmallAndUpdatedByTheirID) {
  // Pictures are shrunk to fit 64 by 64 with their proportions kept: 500x250 is divided by 7.8125
  // to 64x32, and 100x400 by 6.25 to 16x64. 40x30 fits already and is not enlarged.
  const struct {
    int w, h, storedW, storedH;
  } sizes[] = {{500, 250, 64, 32}, {40, 30, 40, 30}, {100, 400, 16, 64}};
  // No row has this id, so the first call inserts; the id returned is then passed on to the next
  // calls.
  qint64 id = -1;
  for (const auto& s : sizes) {
    const QString file = sandbox.path() + QStringLiteral("/p%1.png").arg(s.w);
    QImage image(s.w, s.h, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(file));
    // The first call adds a row; the others update it by its id.
    id = module->SetAlbumPicture(file, "Al", "Ar", volume, id);
    const QByteArray stored =
        module->Database().scalar("SELECT Picture FROM tblPictures WHERE Pic_ID = ?", {id}).toByteArray();
    // The source is a PNG, but the stored bytes must decode as JPEG.
    const QImage back = QImage::fromData(stored, "JPEG");
    EXPECT_EQ(back.size(), QSize(s.storedW, s.storedH)) << s.w << "x" << s.h;
    // The album is found case-blind, and the location is the path of the source file, not of a
    // stored copy.
    EXPECT_EQ(module->GetAlbumPictureLocation("al", volume), file);
  }
  EXPECT_EQ(module->Database().scalar("SELECT count(*) FROM tblPictures").toInt(), 1);
  // An id no row has adds a row rather than losing the picture.
  const qint64 other = module->SetAlbumPicture(sandbox.path() + "/p40.png", "B", "", volume, 999);
  EXPECT_NE(other, 999);
  EXPECT_EQ(module->Database().scalar("SELECT count(*) FROM tblPictures").toInt(), 2);

  const QString out = sandbox.path() + "/out/";
  QDir().mkpath(out);
  // An id without a picture gives an empty path instead of an error.
  EXPECT_EQ(module->ExtractAlbumPicture(-1, out), "");
  const QString extracted = module->ExtractAlbumPicture(id, out);
  ASSERT_FALSE(extracted.isEmpty());
  EXPECT_TRUE(extracted.endsWith("}.jpg"));
  // The row was updated last with the 100x400 picture, so that one's reduced size comes out.
  EXPECT_EQ(QImage(extracted).size(), QSize(16, 64));
  module->DeleteAlbumPicture("AL", volume);
  EXPECT_EQ(module->GetAlbumPictureLocation("Al", volume), "");
  // A source file that does not exist throws.
  EXPECT_THROW(module->SetAlbumPicture(sandbox.path() + "/none.png", "x", "", volume, -1), platform::DatabaseError);
}

TEST_F(MixesAndPictures, AlbumListsJoinLibraryAndVolume) {
  // Together with the fixture's track, "Al" now has two tracks and "Be" one.
  module->Database().execute("INSERT INTO tblDetail (alias_id, album, artist) VALUES (?, 'Al', 'Z'), (?, 'Be', 'A')",
                             {volume, volume});
  module->LoadAlbumList();
  // Three tracks but two albums: "Al" is listed once.
  ASSERT_EQ(module->AlbumItems.size(), 2);
  EXPECT_EQ(module->AlbumItems[0].Album, "Al");
  EXPECT_EQ(module->AlbumItems[0].Volume, "V");
  EXPECT_EQ(module->AlbumItems[0].VolumeID, volume);
  // The condition takes its values as bound parameters. It leaves out the fixture's track, which
  // has no artist; the rest is ordered by artist, so A with "Be" comes before Z with "Al".
  module->LoadArtistAlbumList("tblDetail.artist <> ?", {""});
  ASSERT_EQ(module->AlbumItems.size(), 2);
  EXPECT_EQ(module->AlbumItems[0].Artist, "A");
  EXPECT_EQ(module->AlbumItems[0].Album, "Be");
  EXPECT_EQ(module->AlbumItems[0].Library, "L");
}

TEST(LibraryTexts, SafeFileNamesAndTheOtherInitial) {
  // Nine characters that Windows forbids in file names are each replaced by an underscore, so the
  // length stays the same.
  EXPECT_EQ(TVantorDataModule::SafeFileName("a:b*c\\d/e?f\"g<h>i|j"), "a_b_c_d_e_f_g_h_i_j");
  // The key a text is grouped under in the database explorer's views.
  const struct {
    const char* text;
    // Letters give their upper-case code and the digit 5 gives 105, not its character code.
    // Accents are dropped, so é counts as E and Č as C, but Ø has no Unicode decomposition and
    // falls under KeyOther. A leading space is not skipped. '@', '[' and '{' border on the letter
    // ranges and catch a range that is one too wide.
    int key;
  } rows[] = {{"", initial_letter::KeyOther},     {" x", initial_letter::KeyOther}, {"!", initial_letter::KeyOther},
              {"@", initial_letter::KeyOther},    {"[", initial_letter::KeyOther},  {"{", initial_letter::KeyOther},
              {"\x01", initial_letter::KeyOther}, {"a", 'A'},                      {"Z", 'Z'},
              {"5", 105},                         {"éa", 'E'},                      {"Ørjan", initial_letter::KeyOther},
              {"Čeněk", 'C'},                     {"日本", initial_letter::KeyOther}};
  for (const auto& r : rows) EXPECT_EQ(initial_letter::KeyOf(QString::fromUtf8(r.text)), r.key) << r.text;
}
