#include "online/CDDBWizardApply.h"
#include "core/TextHelpers.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <utility>

#include "core/AdvancedTagEditorFiles.h"
#include "core/CacheHandler.h"
#include "core/ToolFileList.h"
#include "core/VantorDataModule.h"
#include "platform/database.h"
#include "tags/LibraryHelpers.h"
#include "tags/MP3Object.h"
#include "tags/genre_class.h"
#include "tags/id32_commentframe.h"
#include "tags/id32_unsynchronisedlyrics.h"
#include "tags/shared_records.h"

namespace {

using Col = TCDDBTrackItem::Column;
const QString kLanguage = QStringLiteral("ENG");

// A cell's number ("7", "7/12"): 0 when it is not one.
int Number(const QString& Text) {
  bool Ok = false;
  const int Value = Text.trimmed().toInt(&Ok);
  return Ok ? Value : 0;
}

// "n/m" or "n": n (0 when not a number) and m (0 without one).
TNumberPair NumberCell(const QString& Text) {
  const qsizetype Slash = Text.indexOf(u'/');
  if (Slash < 0) return {Number(Text), 0};
  return {Number(Text.left(Slash)), Number(Text.mid(Slash + 1))};
}

// The wizard's own comments are replaced; every other comment frame stays as it was read,
// its language, description (an empty one too) and text untouched.
void ReplaceWizardComments(TMP3Object& Tag, const QStringList& Row) {
  const QString ID = QStringLiteral("COMM");
  const QStringList& Own = CDDBWizardCommentDescriptions();
  TID32Object::FrameList& List = Tag.ID3v2Tag->List(ID);
  std::erase_if(List, [&Own](const std::unique_ptr<TID32BaseFrame>& Frame) {
    const auto* Comment = dynamic_cast<const TCOMMFrame*>(Frame.get());
    return Comment && Own.contains(Comment->Description);
  });
  const size_t Kept = List.size();
  const Col Cells[] = {Col::Comment, Col::Mood, Col::Tempo, Col::Situation, Col::Preference};
  for (int c = 0; c < 5; ++c) {
    if (Row.value(Cells[c]).isEmpty()) continue;
    auto& Comment = static_cast<TCOMMFrame&>(Tag.ID3v2Tag->AddToList(ID));
    Comment.Language = kLanguage;
    Comment.Description = Own[c];
    Comment.IsMusicMatch = Own[c].contains(QLatin1String("MusicMatch_"));
    Comment.Text = Row.value(Cells[c]);
    Comment.Present = true;
  }
  // The grid's comments come first, in the order of their cells.
  std::rotate(List.begin(), List.begin() + qsizetype(Kept), List.end());
}

// The wizard's lyrics frame gets the text; the file's other lyrics stay as they were read.
void SetWizardLyrics(TMP3Object& Tag, const QString& Text) {
  if (Text.isEmpty()) return;
  const QString ID = QStringLiteral("USLT");
  const QString Own = CDDBWizardLyricsDescription();
  TUSLTFrame* Lyrics = nullptr;
  for (const auto& Frame : Tag.ID3v2Tag->List(ID)) {
    auto* Candidate = dynamic_cast<TUSLTFrame*>(Frame.get());
    if (Candidate && Candidate->Description == Own) {
      Lyrics = Candidate;
      break;
    }
  }
  if (!Lyrics) Lyrics = &static_cast<TUSLTFrame&>(Tag.ID3v2Tag->AddToList(ID));
  Lyrics->Language = kLanguage;
  Lyrics->Description = Own;
  Lyrics->Lyrics = Text;
  Lyrics->Present = true;
}

void SetID3v1FromRow(TMP3Object& Tag, const QStringList& Row, int Track, bool Merge) {
  const auto put = [&](Col Cell, void (TMP3Object::*Setter)(const QString&)) {
    if (!Merge || !Row.value(Cell).isEmpty()) (Tag.*Setter)(Row.value(Cell));
  };
  put(Col::Title, &TMP3Object::SetID3v1Title);
  put(Col::Artist, &TMP3Object::SetID3v1Artist);
  put(Col::Album, &TMP3Object::SetID3v1Album);
  put(Col::Comment, &TMP3Object::SetID3v1Comment);
  // The one year of ID3v1 is the ID3v2 tag's recording year, which the row has just set (or
  // a merge kept): readers that show either tag show the same year.
  if (Tag.HasRecordingTime())
    Tag.SetID3v1Year(Tag.GetRecordingYearValue());
  else if (!Merge || !Row.value(Col::RelYear).isEmpty())
    Tag.SetID3v1Year(0);
  if (!Merge || Track != 0) Tag.SetID3v1TrackNumber(quint8(qBound(0, Track, 255)), true);
  if (!Merge || !Row.value(Col::Genre).isEmpty())
    Tag.SetID3v1GenreIndex(TGenreObject().IndexOfGenre(Row.value(Col::Genre)));
}

// The grid shows a date by its year: another year replaces the year of a full recording
// date and keeps its month and day, as the editors do.
void SetRecordingYearOnly(TMP3Object& Tag, int Year) {
  const int Month = Number(Tag.GetRecordingMonth());
  const int Day = Number(Tag.GetRecordingDay());
  Tag.SetRecordingYear(Year, true);
  if (Month != 0 && Day != 0) Tag.SetRecordingDate(Month, Day, true);
}

// An Ogg Vorbis file's own comments stand in for the tag a merge starts from.
void SeedFromOggComments(TMP3Object& Tag) {
  const auto seed = [&](const QString& Value, void (TMP3Object::*Setter)(const QString&)) {
    if (!Value.isEmpty()) (Tag.*Setter)(Value);
  };
  seed(Tag.GetUnifiedTitle(), &TMP3Object::SetTitle);
  seed(Tag.GetUnifiedArtist(), &TMP3Object::SetArtist);
  seed(Tag.GetUnifiedAlbum(), &TMP3Object::SetAlbum);
  seed(Tag.GetUnifiedRemix(), &TMP3Object::SetRemix);
  seed(Tag.GetUnifiedPublisher(), &TMP3Object::SetPublisher);
  seed(Tag.GetUnifiedCopyright(), &TMP3Object::SetCopyright);
  seed(Tag.GetUnifiedGenre(), &TMP3Object::SetGenre);
  seed(Tag.GetUnifiedStudio(), &TMP3Object::SetStudio);
  if (const int Year = Tag.GetUnifiedYearValue(); Year != 0) Tag.SetReleaseYear(Year, true);
  if (const int Track = Tag.GetUnifiedTrackNumber(); Track != 0) {
    Tag.SetTrackNumber(Track);
    if (const int Total = Tag.GetUnifiedTrackCount(); Total != 0) Tag.SetTrackCount(Total);
  }
  if (const QString Comment = Tag.GetUnifiedComment(); !Comment.isEmpty())
    Tag.SetCommentByDescription(kLanguage, QString(), Comment);
}

// Without a merge the row is the whole tag: a comment of the fields the grid has a column
// for goes when the row's cell is empty, as the ID3 frame of an MPEG file does. The fields
// without a column (LOCATION) and other programs' comments stay.
void MarkEmptyOggCells(TMP3Object& Tag, const QStringList& Row) {
  const std::pair<Col, const char*> Cells[] = {
      {Col::Title, "TITLE"},     {Col::Artist, "ARTIST"},        {Col::Album, "ALBUM"},
      {Col::Remix, "VERSION"},   {Col::Publisher, "ORGANIZATION"}, {Col::Comment, "COMMENT"},
      {Col::Genre, "GENRE"},     {Col::Copyright, "COPYRIGHT"}};
  QStringList Empty;
  for (const auto& [Cell, Name] : Cells)
    if (Row.value(Cell).isEmpty()) Empty << QLatin1String(Name);
  if (NumberCell(Row.value(Col::Track)).First == 0) Empty << QStringLiteral("TRACKNUMBER");
  if (Number(Row.value(Col::RelYear)) == 0) Empty << QStringLiteral("DATE");
  Tag.SetEmptiedOggFields(Empty);
}

void RemoveCaches(const TToolFileList& Files, const QString& Folder, int Index) {
  QFile::remove(Files.GetID32FileName(Folder, Index));
  QFile::remove(Files.GetID31FileName(Folder, Index));
  QFile::remove(Files.GetOggFileName(Folder, Index));
}

}  // namespace

const QStringList& CDDBWizardCommentDescriptions() {
  static const QStringList Descriptions{QStringLiteral("Created by Vantor\u00B2 CDDB Wizard"),
                                        QStringLiteral("MusicMatch_Mood"), QStringLiteral("MusicMatch_Tempo"),
                                        QStringLiteral("MusicMatch_Situation"),
                                        QStringLiteral("MusicMatch_Preference")};
  return Descriptions;
}

QString CDDBWizardLyricsDescription() { return CDDBWizardCommentDescriptions().first(); }

bool BuildCDDBTags(TMP3Object& Tag, const QString& FileName, const QStringList& Row, const TCDDBApplyOptions& Options,
                   const QStringList& Suggested, TCacheHandler* Access) {
  Tag.Clear();
  const bool Merge = Options.Merge;
  if (Merge) {
    const bool Ogg = IsOggFile(FileName);
    const auto Load = [&] { return Tag.LoadFromFile(FileName, true, !Ogg, false, Ogg); };
    if (!(Access ? Access->LoadForSave(FileName, Tag, Load) : Load())) return false;
    if (Ogg) SeedFromOggComments(Tag);
  }
  // Without a merge the tag is new: an empty cell simply leaves its frame absent.
  const auto put = [&](Col Cell, void (TMP3Object::*Setter)(const QString&)) {
    if (!Row.value(Cell).isEmpty()) (Tag.*Setter)(Row.value(Cell));
  };

  const TNumberPair Track = NumberCell(Row.value(Col::Track));
  if (Track.First != 0) {
    Tag.SetTrackNumber(Track.First);
    if (Track.Second != 0) Tag.SetTrackCount(Track.Second);
  }
  const TNumberPair CD = NumberCell(Row.value(Col::CD));
  if (CD.First != 0) {
    Tag.SetCDNumber(CD.First);
    if (CD.Second != 0) Tag.SetCDCount(CD.Second);
  }
  Tag.SetMediaType(QStringLiteral("CD"));
  // A sort order the file has ("Band, The") outweighs the one the look-up suggests (the
  // name itself, "The Band"): only a cell the user changed replaces it.
  const auto putSortOrder = [&](Col Cell, QString (TMP3Object::*Getter)() const,
                                void (TMP3Object::*Setter)(const QString&)) {
    const bool Suggestion = Cell < Suggested.size() && Row.value(Cell) == Suggested[Cell].trimmed();
    if (Merge && Suggestion && !(Tag.*Getter)().isEmpty()) return;
    put(Cell, Setter);
  };
  put(Col::Album, &TMP3Object::SetAlbum);
  putSortOrder(Col::AlbumSortOrder, &TMP3Object::GetAlbumSortOrder, &TMP3Object::SetAlbumSortOrder);
  put(Col::AlbumSubtitle, &TMP3Object::SetSetSubtitle);
  put(Col::Artist, &TMP3Object::SetArtist);
  putSortOrder(Col::ArtistSortOrder, &TMP3Object::GetArtistSortOrder, &TMP3Object::SetArtistSortOrder);
  put(Col::FeatArtist, &TMP3Object::SetFeaturedArtist);
  put(Col::Title, &TMP3Object::SetTitle);
  putSortOrder(Col::TitleSortOrder, &TMP3Object::GetTitleSortOrder, &TMP3Object::SetTitleSortOrder);
  put(Col::Subtitle, &TMP3Object::SetSubtitle);
  put(Col::Remix, &TMP3Object::SetRemix);
  // The year the grid shows is the year of every tag: the release time, the recording time
  // that readers show as the year (and Vorbis comments take as their date) and ID3v1's year.
  if (const int Year = Number(Row.value(Col::RelYear)); Year != 0) {
    Tag.SetReleaseYear(Year, true);
    SetRecordingYearOnly(Tag, Year);
  } else if (!Merge || !Row.value(Col::RelYear).isEmpty()) {
    Tag.SetReleaseYear(0, false);
    Tag.SetRecordingYear(0, false);
  }
  put(Col::Genre, &TMP3Object::SetGenre);
  put(Col::Mood, &TMP3Object::SetMood);
  put(Col::Language, &TMP3Object::SetLanguage);
  ReplaceWizardComments(Tag, Row);
  put(Col::Copyright, &TMP3Object::SetCopyright);
  put(Col::Publisher, &TMP3Object::SetPublisher);
  put(Col::ProducedNote, &TMP3Object::SetProducedNote);
  put(Col::Composer, &TMP3Object::SetComposer);
  SetWizardLyrics(Tag, Row.value(Col::Lyrics));
  // The grid's default tempo ("000.00") is no tempo: the file keeps its own.
  if (Row.value(Col::BPM).contains(QRegularExpression(QStringLiteral("[1-9]")))) Tag.SetBPM(Row.value(Col::BPM));
  SetATEIdentification(Tag);
  if (!Merge && IsOggFile(FileName)) MarkEmptyOggCells(Tag, Row);
  if (Options.SaveID3v1) SetID3v1FromRow(Tag, Row, Track.First, Merge);
  return true;
}

TCDDBApplyResult ApplyCDDBRows(TCDDBApplyJob& Job) {
  TCDDBApplyResult Result;
  TToolFileList& Files = *Job.Files;
  const auto notWritten = [&](int Index, const QString& Reason) {
    Result.NotWritten << QStringLiteral("%1: %2").arg(Files.GetFileName(Index), Reason);
  };
  // One handler for the run: the reads of the files to merge with and the writes of the Ogg
  // Vorbis comments ask about a file another program holds as the tag cache's commit does.
  const std::unique_ptr<TCacheHandler> Access = Job.MakeHandler ? Job.MakeHandler() : nullptr;
  std::vector<int> Ogg;
  for (int i = 0; i < Files.GetCount(); ++i) {
    Files.SetModified(i, false);
    const std::optional<QStringList> Row = i < int(Job.Rows.size()) ? Job.Rows[size_t(i)] : std::nullopt;
    if (!Row) {
      notWritten(i, QStringLiteral("no CDDB data for this file"));
      continue;
    }
    const QString File = Files.GetFileName(i);
    TMP3Object Tag(Job.Options.WriteID3v24);
    const QStringList Suggested = i < int(Job.Suggested.size()) ? Job.Suggested[size_t(i)] : QStringList();
    if (!BuildCDDBTags(Tag, File, *Row, Job.Options, Suggested, Access.get())) {
      notWritten(i, Tag.FileHeld ? QStringLiteral("access to the file was cancelled")
                                 : QStringLiteral("the file could not be read"));
      continue;
    }
    // A tag merged with the file's goes only into the file as it was read.
    Files.SetLoaded(i, Tag.LoadedFile);
    if (!Tag.SaveID32(Files.GetID32FileName(Job.CacheFolder, i)) ||
        (Job.Options.SaveID3v1 && !Tag.SaveID31(Files.GetID31FileName(Job.CacheFolder, i)))) {
      notWritten(i, QStringLiteral("the tag could not be written"));
      RemoveCaches(Files, Job.CacheFolder, i);
      continue;
    }
    if (IsOggFile(File)) Ogg.push_back(i);
    else Files.SetModified(i, true);
  }

  // Ogg Vorbis files take the tag as their comments; the tag cache is for ID3 tags. The
  // read-only mark ("Override Readonly") is the tag cache's rule here too.
  const bool OverrideReadOnly = Access && Access->OverrideReadOnly();
  for (int i : Ogg) {
    const QString File = Files.GetFileName(i);
    if (Job.Progress) Job.Progress(i, File);
    if (Access && !Access->AccessForWriteOrTell(File)) {
      notWritten(i, QStringLiteral("access to the file was cancelled"));
      continue;
    }
    TMP3Object Stream(false, false, OverrideReadOnly);
    const platform::FileSnapshot& Loaded = Files.GetLoaded(i);
    if (!Stream.LoadStreamInfo(File) ||
        !Stream.SaveOggComments(File, Files.GetID32FileName(Job.CacheFolder, i), Files.GetOggFileName(Job.CacheFolder, i),
                                Loaded.seen() ? &Loaded : nullptr)) {
      notWritten(i, Stream.WriteRefusedAsChanged ? QStringLiteral("another program changed it after its tag was read")
                                                 : QStringLiteral("the Ogg Vorbis comments could not be written"));
      continue;
    }
    ++Result.Written;
    if (!Job.Library) continue;
    try {
      Job.Library->UpdateRecordFromFile(Files.GetID(i), File, true);
    } catch (const platform::DatabaseError& E) {
      notWritten(i, E.message());
    }
  }

  TATECommitJob Commit;
  Commit.Files = &Files;
  Commit.CacheFolder = Job.CacheFolder;
  Commit.EditMode = Job.Library ? 1 : 0;
  Commit.Library = Job.Library;
  Commit.MakeHandler = Job.MakeHandler;
  int Reached = -1;
  Commit.Progress = [&](int Index, const QString& File) {
    Reached = Index;
    if (Job.Progress && Files.GetModified(Index)) Job.Progress(Index, File);
  };
  const TATECommitResult Committed = CommitATEFiles(Commit);
  Result.Written += Committed.Committed;
  Result.NotWritten << Committed.Skipped;
  // After an Abort the files not reached keep their mark: they stay as they were.
  for (int i = 0; i < Files.GetCount(); ++i) {
    if (Committed.Aborted && i >= Reached && Files.GetModified(i)) notWritten(i, QStringLiteral("not written after Abort"));
    RemoveCaches(Files, Job.CacheFolder, i);
  }
  return Result;
}

QString CDDBWizardNotWrittenText(const QStringList& NotWritten) {
  return QStringLiteral("These files were not changed:\r\n\r\n") + ListedForMessage(NotWritten);
}
