#include "explorer/QuickTagEditorTags.h"

#include <QFile>

#include "explorer/CacheHandler.h"
#include "platform/dialogs.h"
#include "tags/MP3Object.h"
#include "tags/genre_class.h"

namespace {
const QString kMood = QStringLiteral("MusicMatch_Mood");
const QString kPreference = QStringLiteral("MusicMatch_Preference");
const QString kSituation = QStringLiteral("MusicMatch_Situation");
const QString kTempo = QStringLiteral("MusicMatch_Tempo");
const QString kEnglish = QStringLiteral("ENG");
}  // namespace

TQuickTagValues LoadQuickTagValues(const TMP3Object& File) {
  TQuickTagValues V;
  V.Artist = File.GetUnifiedArtist();
  V.Title = File.GetUnifiedTitle();
  V.Album = File.GetUnifiedAlbum();
  V.Comment = File.GetUnifiedComment();
  V.Genre = File.GetUnifiedGenre();
  V.Remix = File.GetUnifiedRemix();
  V.FeatArtist = File.GetFeaturedArtist();
  V.Subtitle = File.GetSubtitle();
  V.Lyricist = File.GetLyricist();
  V.Mood = File.GetMusicMatchMood();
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

void SetQuickTagValues(TMP3Object& Tag, const TQuickTagValues& V, bool ID3v1) {
  Tag.SetArtist(V.Artist);
  Tag.SetFeaturedArtist(V.FeatArtist);
  Tag.SetTitle(V.Title);
  Tag.SetSubtitle(V.Subtitle);
  Tag.SetRemix(V.Remix);
  Tag.SetAlbum(V.Album);
  Tag.SetCommentByDescription(kEnglish, QuickTagCommentDescription, V.Comment);
  Tag.SetLyricist(V.Lyricist);
  Tag.SetGenre(V.Genre);
  Tag.SetMood(V.Mood);
  Tag.SetCommentByDescription(kEnglish, kMood, V.Mood);
  Tag.SetCommentByDescription(kEnglish, kPreference, V.Preference);
  Tag.SetCommentByDescription(kEnglish, kSituation, V.Situation);
  Tag.SetCommentByDescription(kEnglish, kTempo, V.Tempo);
  Tag.SetTXXXByDescription(TMP3Object::RatingDescription, QString::number(V.Rating));
  Tag.SetRecordingYear(V.RecYear, V.RecYear != 0);
  Tag.SetReleaseYear(V.RelYear, V.RelYear != 0);
  Tag.SetTrackNumber(V.Track);
  Tag.SetTrackCount(V.TrackCount);
  Tag.SetCDNumber(V.CD);
  Tag.SetCDCount(V.CDCount);
  if (!ID3v1) return;
  Tag.SetID3v1Title(V.Title);
  Tag.SetID3v1Comment(V.Comment);
  Tag.SetID3v1Artist(V.Artist);
  Tag.SetID3v1Album(V.Album);
  Tag.SetID3v1Year(V.RecYear);
  Tag.SetID3v1TrackNumber(quint8(qBound(0, V.Track, 255)), V.Track != 0);
  Tag.SetID3v1GenreIndex(QuickTagID3v1Genre(V.Genre));
}

bool WriteQuickTagValues(const QString& FileName, const TQuickTagValues& Values, const TQuickTagWrite& Options,
                         TCacheHandler& Handler) {
  const QString ID32Cache = Options.CacheBase + QStringLiteral(".ID32");
  const QString ID31Cache = Options.CacheBase + QStringLiteral(".ID31");
  const QString OggWork = Options.CacheBase + QStringLiteral(".~OGG");
  // Left-overs of an earlier run must never be committed into this file.
  for (const QString& Stale : {ID32Cache, ID31Cache, OggWork}) QFile::remove(Stale);

  TMP3Object Tag(Options.WriteID3v24, true);
  if (Options.MergeWithOld) Tag.LoadFromFile(FileName);
  SetQuickTagValues(Tag, Values, Options.SaveID3v1);
  if (!Tag.SaveID32(ID32Cache)) return false;
  if (Options.SaveID3v1 && !Tag.SaveID31(ID31Cache)) {
    QFile::remove(ID32Cache);
    return false;
  }

  if (TMP3Object::FileKindOf(FileName) == TMP3Object::KindOggVorbis) {
    TMP3Object Ogg(Options.WriteID3v24, true);
    const bool Written = Ogg.LoadStreamInfo(FileName) && Ogg.SaveOggComments(FileName, ID32Cache, OggWork);
    for (const QString& Cache : {ID32Cache, ID31Cache, OggWork}) QFile::remove(Cache);
    if (!Written)
      platform::dialogs().MessageDlg(
          QStringLiteral("Vantor was unable to write the comments of file: \r\r%1").arg(FileName),
          platform::MsgType::Error, platform::OK);
    return Written;
  }
  return Handler.Commit(FileName, ID32Cache, Options.SaveID3v1 ? ID31Cache : QString()) == CommitDone;
}
