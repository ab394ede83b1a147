/*
 * Runs one SELECT on tblDetail and copies the matching row into a TATERecord field by field. Two
 * small lambdas fetch the columns by name, one as text and one as int, so the order of the SELECT
 * list does not matter, but a column read below must also be named in it.
 */
#include "explorer/AdvancedTagEditorRecord.h"

#include "platform/database.h"

TATERecord ReadATERecord(platform::Connection& Database, qint64 ID) {
  platform::RowSet Row = Database.query(
      QStringLiteral("SELECT path, filename, artist, title, subtitle, album, remix, recyear, songlength, filesize, "
                     "bpm, genre, track, cd, vbr_cbr, bitrate, frequency, tempo, mood, preference, situation, "
                     "featured_artist, artistsortorder, titlesortorder, albumsortorder, comment, composer, "
                     "copyright, encoded_by, media, produced, publisher, relyear, software_settings, lyricist, "
                     "set_subtitle, lang, org_artist, org_title, org_lyricist, orgyear, rating, band_orch, "
                     "conductor FROM tblDetail WHERE id = ?"),
      {ID});
  TATERecord R;
  // Without a row, R goes back with its member defaults: null strings, zero numbers and VBR false.
  if (!Row.next()) return R;
  const auto text = [&Row](const char* Column) { return Row.text(QString::fromLatin1(Column)); };
  // Narrows to int, which suits the years, length, bitrate, frequency and rating read through it.
  const auto number = [&Row](const char* Column) { return int(Row.integer(QString::fromLatin1(Column))); };
  R.Path = text("path");
  R.FileName = text("filename");
  R.Artist = text("artist");
  R.Title = text("title");
  R.Subtitle = text("subtitle");
  R.Album = text("album");
  R.Remix = text("remix");
  R.BPM = text("bpm");
  R.Genre = text("genre");
  R.Track = text("track");
  R.CD = text("cd");
  R.Tempo = text("tempo");
  R.Mood = text("mood");
  R.Preference = text("preference");
  R.Situation = text("situation");
  R.FeaturedArtist = text("featured_artist");
  R.ArtistSortOrder = text("artistsortorder");
  R.TitleSortOrder = text("titlesortorder");
  R.AlbumSortOrder = text("albumsortorder");
  R.Comment = text("comment");
  R.Composer = text("composer");
  R.Copyright = text("copyright");
  R.EncodedBy = text("encoded_by");
  R.Media = text("media");
  R.Produced = text("produced");
  R.Publisher = text("publisher");
  R.SoftwareSettings = text("software_settings");
  R.Lyricist = text("lyricist");
  R.SetSubtitle = text("set_subtitle");
  R.Language = text("lang");
  R.OrgArtist = text("org_artist");
  R.OrgTitle = text("org_title");
  R.OrgLyricist = text("org_lyricist");
  R.BandOrch = text("band_orch");
  R.Conductor = text("conductor");
  R.RecYear = number("recyear");
  R.RelYear = number("relyear");
  R.OrgYear = number("orgyear");
  R.SongLength = number("songlength");
  R.Bitrate = number("bitrate");
  R.Frequency = number("frequency");
  R.Rating = number("rating");
  // Read without the int lambda because FileSize is a qint64: a file of 3,000,000,000 bytes is
  // past the 2,147,483,647 a 32-bit int can hold.
  R.FileSize = Row.integer(QStringLiteral("filesize"));
  // Only a stored 1 gives true; 0, 2 or -1 all give false.
  R.VBR = number("vbr_cbr") == 1;
  return R;
}
