#include "explorer/QuickTagEditorTags.h"

#include <QFile>
#include <functional>

#include "core/CacheHandler.h"
#include "platform/dialogs.h"
#include "tags/MP3Object.h"
#include "tags/OggVorbisAudioTypeUnit.h"
#include "tags/genre_class.h"
#include "tags/id32_commentframe.h"

namespace {

const QString kCOMM = QStringLiteral("COMM");
const QString kMood = QStringLiteral("MusicMatch_Mood");
const QString kPreference = QStringLiteral("MusicMatch_Preference");
const QString kSituation = QStringLiteral("MusicMatch_Situation");
const QString kTempo = QStringLiteral("MusicMatch_Tempo");
// ID3v2 language codes are lower case.
const QString kEnglishCode = QStringLiteral("eng");

using F = TQuickTagField;

// The first present comment that Which accepts.
TCOMMFrame* findComment(const TMP3Object& Tag, const std::function<bool(const TCOMMFrame&)>& Which) {
  for (const auto& Item : Tag.ID3v2Tag->List(kCOMM)) {
    auto* Comment = static_cast<TCOMMFrame*>(Item.get());
    if (Comment->Present && Which(*Comment)) return Comment;
  }
  return nullptr;
}

TCOMMFrame* shownComment(const TMP3Object& Tag) {
  return findComment(Tag, [](const TCOMMFrame& C) { return !C.IsMusicMatch; });
}

TCOMMFrame* musicMatchComment(const TMP3Object& Tag, const QString& Description) {
  return findComment(Tag, [&](const TCOMMFrame& C) { return C.IsMusicMatch && C.Description == Description; });
}

// Changes the text of Existing (its language, description and encoding stay), removes it
// for an empty text, or adds an English comment described Description.
void setComment(TMP3Object& Tag, TCOMMFrame* Existing, const QString& Description, const QString& Text) {
  if (Existing) {
    if (Text.isEmpty()) Existing->Present = false;
    else Existing->Text = Text;
    return;
  }
  if (Text.isEmpty()) return;
  // Appended: the file's other comments stay (a new count would make every comment anew).
  Tag.ID3v2Tag->AddToList(kCOMM);
  Tag.SetComment(Tag.GetCommentCount() - 1, kEnglishCode, Description, Text);
}

void setMusicMatch(TMP3Object& Tag, const QString& Description, const QString& Text) {
  setComment(Tag, musicMatchComment(Tag, Description), Description, Text);
}

void setTextFields(TMP3Object& Tag, const TQuickTagValues& V, TQuickTagFields Fields) {
  struct TextField {
    F Field;
    const QString TQuickTagValues::*Value;
    void (TMP3Object::*Set)(const QString&);
  };
  static const TextField Texts[] = {
      {F::Artist, &TQuickTagValues::Artist, &TMP3Object::SetArtist},
      {F::FeatArtist, &TQuickTagValues::FeatArtist, &TMP3Object::SetFeaturedArtist},
      {F::Title, &TQuickTagValues::Title, &TMP3Object::SetTitle},
      {F::Subtitle, &TQuickTagValues::Subtitle, &TMP3Object::SetSubtitle},
      {F::Remix, &TQuickTagValues::Remix, &TMP3Object::SetRemix},
      {F::Album, &TQuickTagValues::Album, &TMP3Object::SetAlbum},
      {F::Lyricist, &TQuickTagValues::Lyricist, &TMP3Object::SetLyricist},
      {F::Mood, &TQuickTagValues::Mood, &TMP3Object::SetMood},
  };
  for (const TextField& T : Texts)
    if (Fields & T.Field) (Tag.*T.Set)(V.*T.Value);
}

// Sets a track or disc frame's number and count as Fields asks; both 0 removes the frame.
void setNumberOf(TMP3Object& Tag, TQuickTagFields Fields, F NumberField, F CountField, int Number, int Count,
                 void (TMP3Object::*SetNumber)(int), void (TMP3Object::*SetCount)(int),
                 void (TMP3Object::*Remove)(), int (TMP3Object::*GetNumber)() const,
                 int (TMP3Object::*GetCount)() const) {
  if (!(Fields & (NumberField | CountField))) return;
  const int NewNumber = (Fields & NumberField) ? Number : (Tag.*GetNumber)();
  const int NewCount = (Fields & CountField) ? Count : (Tag.*GetCount)();
  if (NewNumber == 0 && NewCount == 0) {
    (Tag.*Remove)();
    return;
  }
  if (Fields & NumberField) (Tag.*SetNumber)(Number);
  if (Fields & CountField) (Tag.*SetCount)(Count);
}

// Calls Visit(field, member) for every field of the editor and its value's member.
template <class Visit>
void forEachField(Visit&& V) {
  using Q = TQuickTagValues;
  V(F::Artist, &Q::Artist);
  V(F::FeatArtist, &Q::FeatArtist);
  V(F::Title, &Q::Title);
  V(F::Subtitle, &Q::Subtitle);
  V(F::Remix, &Q::Remix);
  V(F::Album, &Q::Album);
  V(F::Comment, &Q::Comment);
  V(F::Lyricist, &Q::Lyricist);
  V(F::Genre, &Q::Genre);
  V(F::Mood, &Q::Mood);
  V(F::Preference, &Q::Preference);
  V(F::Situation, &Q::Situation);
  V(F::Tempo, &Q::Tempo);
  V(F::Rating, &Q::Rating);
  V(F::RecYear, &Q::RecYear);
  V(F::RelYear, &Q::RelYear);
  V(F::Track, &Q::Track);
  V(F::TrackCount, &Q::TrackCount);
  V(F::CD, &Q::CD);
  V(F::CDCount, &Q::CDCount);
}

// The values of Fields taken from Changed, the others from Base.
TQuickTagValues mergedValues(TQuickTagValues Base, const TQuickTagValues& Changed, TQuickTagFields Fields) {
  forEachField([&](F Field, auto Member) {
    if (Fields & Field) Base.*Member = Changed.*Member;
  });
  return Base;
}

void setOggValues(TMP3Object& File, const TQuickTagValues& V, TQuickTagFields Fields) {
  TOggVorbisAudioType* Ogg = File.OggReader();
  if (!Ogg) return;
  TOggVorbisFields& O = Ogg->Fields;
  if (Fields & F::Artist) O.Artist = V.Artist;
  if (Fields & F::Title) O.Title = V.Title;
  if (Fields & F::Remix) O.Version = V.Remix;
  if (Fields & F::Album) O.Album = V.Album;
  if (Fields & F::Genre) O.Genre = V.Genre;
  // Another year replaces the year of a full date only ("2010-05-06" becomes "2011-05-06").
  if (Fields & F::RecYear) O.Date = V.RecYear == 0 ? QString() : TOggVorbisAudioType::DateWithYear(O.Date, V.RecYear);
  if (Fields & F::Track) O.TrackNumber = quint8(qBound(0, V.Track, 255));
}

bool writeOgg(const QString& FileName, const TQuickTagValues& Values, TQuickTagFields Fields,
              const TQuickTagWrite& Options, TCacheHandler& Handler, platform::FileSnapshot* WrittenFile) {
  // The file's comments as they are now, the changed fields on top: nothing the editor
  // does not show is written, and only into the file as this load found it.
  TMP3Object Ogg(Options.WriteID3v24, true, Handler.OverrideReadOnly());
  QString Error;
  const bool Loaded = Handler.LoadForSave(FileName, Ogg, [&] { return Ogg.LoadFromFile(FileName); });
  // Given up while another program held it: said already.
  if (!Loaded && Ogg.FileHeld) return false;
  bool Written = Loaded && Ogg.OggReader();
  if (Written) {
    setOggValues(Ogg, Values, Fields & QuickTagOggFields());
    Written = Ogg.WriteOggComments(FileName, &Error);
    if (Written && WrittenFile) *WrittenFile = Ogg.LoadedFile;
  }
  if (!Written) {
    QString Text = QStringLiteral("Vantor2 was unable to write the comments of file: \r\r%1").arg(FileName);
    if (!Error.isEmpty()) Text += QStringLiteral("\r\r") + Error;
    platform::dialogs().MessageDlg(Text, platform::MsgType::Error, platform::OK);
  }
  return Written;
}

}  // namespace

TQuickTagFields QuickTagAllFields() {
  TQuickTagFields All;
  forEachField([&](F Field, auto) { All |= Field; });
  return All;
}

TQuickTagFields QuickTagOggFields() {
  return F::Artist | F::Title | F::Remix | F::Album | F::Genre | F::RecYear | F::Track;
}

TQuickTagFields QuickTagDifferences(const TQuickTagValues& A, const TQuickTagValues& B) {
  TQuickTagFields Fields;
  forEachField([&](F Field, auto Member) {
    if (A.*Member != B.*Member) Fields |= Field;
  });
  return Fields;
}

TQuickTagValues LoadQuickTagValues(const TMP3Object& File) {
  TQuickTagValues V;
  V.Artist = File.GetUnifiedArtist();
  V.Title = File.GetUnifiedTitle();
  V.Album = File.GetUnifiedAlbum();
  if (File.OggReader()) {
    V.Comment = File.GetUnifiedComment();
  } else if (const TCOMMFrame* Comment = File.HasID3v2Tag() ? shownComment(File) : nullptr) {
    V.Comment = Comment->Text;
  } else if (File.HasID3v1Tag()) {
    V.Comment = File.GetID3v1Comment();
  }
  V.Genre = File.GetUnifiedGenre();
  V.Remix = File.GetUnifiedRemix();
  V.FeatArtist = File.GetFeaturedArtist();
  V.Subtitle = File.GetSubtitle();
  V.Lyricist = File.GetLyricist();
  V.Mood = File.GetUnifiedMood();
  V.Preference = File.GetMusicMatchPreference();
  V.Situation = File.GetMusicMatchSituation();
  V.Tempo = File.GetMusicMatchTempo();
  V.Rating = qBound(0, File.GetRating(), 5);
  V.RecYear = File.GetUnifiedYearValue();
  V.RelYear = File.GetReleaseYearValue();
  V.Track = File.GetUnifiedTrackNumber();
  V.TrackCount = File.GetUnifiedTrackCount();
  V.CD = File.GetUnifiedCDNumber();
  V.CDCount = File.GetUnifiedCDCount();
  return V;
}

quint8 QuickTagID3v1Genre(const QString& GenreText) {
  static const TGenreObject Genres;
  return Genres.IndexOfGenre(GenreText.section(QStringLiteral(", "), 0, 0));
}

void SetQuickTagValues(TMP3Object& Tag, const TQuickTagValues& V, TQuickTagFields Fields) {
  setTextFields(Tag, V, Fields);
  if (Fields & F::Comment) setComment(Tag, shownComment(Tag), QuickTagCommentDescription, V.Comment);
  if (Fields & F::Genre) {
    if (V.Genre.isEmpty()) Tag.RemoveGenre();
    else Tag.SetGenre(V.Genre);
  }
  // The mood goes into its frame and into the other jukebox program's comment alike.
  if (Fields & F::Mood) setMusicMatch(Tag, kMood, V.Mood);
  if (Fields & F::Preference) setMusicMatch(Tag, kPreference, V.Preference);
  if (Fields & F::Situation) setMusicMatch(Tag, kSituation, V.Situation);
  if (Fields & F::Tempo) setMusicMatch(Tag, kTempo, V.Tempo);
  if (Fields & F::Rating) Tag.SetTXXXByDescription(TMP3Object::RatingDescription, QString::number(V.Rating));
  if (Fields & F::RecYear) Tag.SetRecordingYear(V.RecYear, V.RecYear != 0);
  if (Fields & F::RelYear) Tag.SetReleaseYear(V.RelYear, V.RelYear != 0);
  setNumberOf(Tag, Fields, F::Track, F::TrackCount, V.Track, V.TrackCount, &TMP3Object::SetTrackNumber,
              &TMP3Object::SetTrackCount, &TMP3Object::RemoveTrack, &TMP3Object::GetCurrentTrack,
              &TMP3Object::GetTotalTracks);
  setNumberOf(Tag, Fields, F::CD, F::CDCount, V.CD, V.CDCount, &TMP3Object::SetCDNumber, &TMP3Object::SetCDCount,
              &TMP3Object::RemoveCD, &TMP3Object::GetCurrentCD, &TMP3Object::GetTotalCDs);
}

void SetQuickTagID3v1Values(TMP3Object& Tag, const TQuickTagValues& V, TQuickTagFields Fields) {
  if (!Tag.HasID3v1Tag()) Fields = QuickTagAllFields();
  if (Fields & F::Title) Tag.SetID3v1Title(V.Title);
  if (Fields & F::Comment) Tag.SetID3v1Comment(V.Comment);
  if (Fields & F::Artist) Tag.SetID3v1Artist(V.Artist);
  if (Fields & F::Album) Tag.SetID3v1Album(V.Album);
  if (Fields & F::RecYear) Tag.SetID3v1Year(V.RecYear);
  if (Fields & F::Track) Tag.SetID3v1TrackNumber(quint8(qBound(0, V.Track, 255)), V.Track != 0);
  if (Fields & F::Genre) Tag.SetID3v1GenreIndex(QuickTagID3v1Genre(V.Genre));
}

bool WriteQuickTagValues(const QString& FileName, const TQuickTagValues& Values, TQuickTagFields Fields,
                         const TQuickTagWrite& Options, TCacheHandler& Handler, platform::FileSnapshot* WrittenFile) {
  if (TMP3Object::FileKindOf(FileName) == TMP3Object::KindOggVorbis)
    return writeOgg(FileName, Values, Fields, Options, Handler, WrittenFile);

  const QString ID32Cache = Options.CacheBase + QStringLiteral(".ID32");
  const QString ID31Cache = Options.CacheBase + QStringLiteral(".ID31");
  // Left-overs of an earlier run must never be committed into this file.
  for (const QString& Stale : {ID32Cache, ID31Cache}) QFile::remove(Stale);

  TMP3Object Tag(Options.WriteID3v24, true);
  TQuickTagValues Written = Values;
  if (Options.MergeWithOld) {
    if (!Handler.LoadForSave(FileName, Tag, [&] { return Tag.LoadFromFile(FileName); })) return false;
    // What the file holds now, whatever the editor read earlier, with the changes on top.
    Written = mergedValues(LoadQuickTagValues(Tag), Values, Fields);
  } else {
    // The new tag holds the editor's fields alone, as the user chose.
    Fields = QuickTagAllFields();
  }
  SetQuickTagValues(Tag, Written, Fields);
  if (Options.SaveID3v1) SetQuickTagID3v1Values(Tag, Written, Fields);
  if (!Tag.SaveID32(ID32Cache)) return false;
  if (Options.SaveID3v1 && !Tag.SaveID31(ID31Cache)) {
    QFile::remove(ID32Cache);
    return false;
  }
  // The tag goes only into the file it was made from, as it was: the file as the reload
  // above found it, or, for the editor's values alone, as the editor's load found it.
  const platform::FileSnapshot& Loaded = Options.MergeWithOld ? Tag.LoadedFile : Options.Loaded;
  if (Handler.Commit(FileName, ID32Cache, Options.SaveID3v1 ? ID31Cache : QString(), Loaded) != CommitDone)
    return false;
  if (WrittenFile) *WrittenFile = Handler.Committed();
  return true;
}
