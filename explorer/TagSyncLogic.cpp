/*
 * Copies fields from one ID3 tag of a file to the other and commits the result. SyncFile loads the
 * file, lets CopyFields choose the direction by the mode, saves the changed tag into a cache file
 * and gives that file to the handler's commit. In both directions a field is written only if it is
 * chosen, its source holds something usable, and the target lacks it or overwriting is on.
 */
#include "explorer/TagSyncLogic.h"

#include <QFile>

#include "core/CacheHandler.h"
#include "tags/MP3Object.h"
#include "tags/genre_class.h"

namespace {

// The emptiness test of a text field in mode 1.
bool v1TextEmpty(const QString& Text, bool Trim) { return (Trim ? Text.trimmed() : Text).isEmpty(); }

}  // namespace

bool TTagSyncOptions::Copies(TTagSyncField Field) const {
  // "Comment" only takes part in the choice; the whole-tag copy leaves it out as well.
  if (Field == TTagSyncField::Comment) return false;
  // Fields is indexed by the enum's order, so both must change together.
  return AllFields || Fields[int(Field)];
}

TTagSyncLogic::TTagSyncLogic(const TTagSyncOptions& Options, const TGenreObject& Genres)
    : Options_(Options), Genres_(Genres) {}

void TTagSyncLogic::CopyFields(TMP3Object& Object) const {
  if (Options_.Mode == 0)
    CopyV1ToV2(Object);
  else
    CopyV2ToV1(Object);
}

void TTagSyncLogic::CopyV1ToV2(TMP3Object& Object) const {
  const bool Overwrite = Options_.Overwrite;
  // One row per text field: its source value, the test whether the target has it, and the setter.
  // A further text field needs only another row.
  struct Text {
    TTagSyncField Field;
    QString Source;
    bool (TMP3Object::*Has)() const;
    void (TMP3Object::*Set)(const QString&);
  };
  const Text Texts[] = {
      {TTagSyncField::Title, Object.GetID3v1Title(), &TMP3Object::HasTitle, &TMP3Object::SetTitle},
      {TTagSyncField::Artist, Object.GetID3v1Artist(), &TMP3Object::HasArtist, &TMP3Object::SetArtist},
      {TTagSyncField::Album, Object.GetID3v1Album(), &TMP3Object::HasAlbum, &TMP3Object::SetAlbum},
  };
  // Blanks alone count as an empty source, but a text that passes is handed on untrimmed.
  for (const Text& T : Texts)
    if (Options_.Copies(T.Field) && !T.Source.trimmed().isEmpty() && (Overwrite || !(Object.*T.Has)()))
      (Object.*T.Set)(T.Source);

  if (Options_.Copies(TTagSyncField::Year) && (Overwrite || !Object.HasRecordingTime())) {
    // ID3v1 knows only a year, so day and month are set to 0 along with it rather than keeping
    // those of another date. Year 0 means there is none to copy.
    if (const int Year = Object.GetID3v1YearValue(); Year != 0) {
      Object.SetRecordingYear(Year, true);
      Object.SetRecordingDate(0, 0, false);
    }
  }
  if (Options_.Copies(TTagSyncField::Genre) && (Overwrite || !Object.HasGenre())) {
    const QString Genre = Object.GetID3v1Genre();
    // A genre text the genre table does not know is not copied.
    if (!Genre.isEmpty() && Genres_.IndexOfGenre(Genre) != TGenreObject::NoGenre) Object.SetGenre(Genre);
  }
  if (Options_.Copies(TTagSyncField::Track) && (Overwrite || !Object.HasTrack())) {
    if (const int Track = Object.GetID3v1Track(); Track != 0) Object.SetTrackNumber(Track);
  }
}

void TTagSyncLogic::CopyV2ToV1(TMP3Object& Object) const {
  const bool Overwrite = Options_.Overwrite;
  // The whole-tag copy counts a target of blanks alone as empty; a chosen-field copy does not.
  const bool Trim = Options_.AllFields;
  struct Text {
    TTagSyncField Field;
    QString Source, Target;
    void (TMP3Object::*Set)(const QString&);
  };
  // Sources and targets are both read here, before the first setter runs.
  const Text Texts[] = {
      {TTagSyncField::Title, Object.GetTitle(), Object.GetID3v1Title(), &TMP3Object::SetID3v1Title},
      {TTagSyncField::Artist, Object.GetArtist(), Object.GetID3v1Artist(), &TMP3Object::SetID3v1Artist},
      {TTagSyncField::Album, Object.GetAlbum(), Object.GetID3v1Album(), &TMP3Object::SetID3v1Album},
  };
  for (const Text& T : Texts)
    if (Options_.Copies(T.Field) && !T.Source.isEmpty() && (Overwrite || v1TextEmpty(T.Target, Trim)))
      (Object.*T.Set)(T.Source);

  if (Options_.Copies(TTagSyncField::Year) && (Overwrite || Object.GetID3v1Year().isEmpty())) {
    if (const int Year = Object.GetRecordingYearValue(); Year != 0) Object.SetID3v1Year(Year);
  }
  if (Options_.Copies(TTagSyncField::Genre) && (Overwrite || Object.GetID3v1Genre().isEmpty())) {
    // Several genres in one TCON name no single ID3v1 genre: none (255) is stored.
    if (const QString Genre = Object.GetGenre(); !Genre.isEmpty())
      Object.SetID3v1GenreIndex(Genres_.IndexOfGenre(Genre));
  }
  if (Options_.Copies(TTagSyncField::Track) && (Overwrite || Object.GetID3v1Track() == 0)) {
    const int Track = Object.GetCurrentTrack();
    // An ID3v1 track is one byte. Tracks 1 to 254 are copied; 300 would turn into 44 in the cast,
    // so such a number leaves the target's track as it is.
    if (Track > 0 && Track < 255) Object.SetID3v1TrackNumber(quint8(Track), true);
  }
}

// True also covers a file without the source tag, where nothing is written or committed. The names
// Written1 and Written2 stay empty until this run has saved its cache file; the commit and the
// removal at the end rely on that.
bool TTagSyncLogic::SyncFile(TMP3Object& Object, TCacheHandler& Handler, const QString& FileName,
                             const QString& ID32CacheFile, const QString& ID31CacheFile) const {
  Object.Clear();
  QString Written2, Written1;
  if (Options_.Mode == 0) {
    if (!Handler.LoadForSave(FileName, Object, [&] { return Object.LoadFromFile(FileName, true, true, false, true); }))
      return false;
    if (!Object.HasID3v1Tag()) return true;
    CopyFields(Object);
    // A cache file left by someone else is never committed as ours.
    if (QFile::exists(ID32CacheFile) || !Object.SaveID32(ID32CacheFile)) return false;
    Written2 = ID32CacheFile;
  } else {
    if (!Handler.LoadForSave(FileName, Object, [&] { return Object.LoadFromFile(FileName, true, true, false, false); }))
      return false;
    if (!Object.HasID3v2Tag()) return true;
    CopyFields(Object);
    // The existence test must come before the save, which would otherwise write to a file that is
    // not this run's. Returning here leaves that file in place.
    if (QFile::exists(ID31CacheFile) || !Object.SaveID31(ID31CacheFile)) return false;
    Written1 = ID31CacheFile;
  }
  // Only the cache file this run wrote is handed on.
  const bool Done = Handler.Commit(FileName, Written2, Written1, Object.LoadedFile) == CommitDone;
  // After a failed commit the cache file is removed, or the existence test would refuse the same
  // name next time.
  if (!Done) {
    if (!Written2.isEmpty()) QFile::remove(Written2);
    if (!Written1.isEmpty()) QFile::remove(Written1);
  }
  return Done;
}
