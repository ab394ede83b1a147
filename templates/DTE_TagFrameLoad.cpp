// Filling the page from a file, or from the cache files the page saved for it earlier.

#include <QDateTime>
#include <QFileInfo>

#include "controls/KZRCombo.h"
#include "controls/KZRGenre.h"
#include "controls/KZRSpeedButtonDateEdit.h"
#include "controls/KZRSpeedButtonMaskEdit.h"
#include "controls/KZRSpeedButtonMonthEdit.h"
#include "controls/KZRSpeedButtonSpin.h"
#include "controls/KZRTrack.h"
#include "core/FileHelpers.h"
#include "core/ToolFileList.h"
#include "tags/LibraryHelpers.h"
#include "tags/MP3Object.h"
#include "tags/id32_commentframe.h"
#include "templates/DTE_TagFrameFields.h"
#include "templates/DTE_TagFrameUnit.h"

namespace {

// The sort-order field that follows a name field when the file has no sort order of its own.
struct TSortPair {
  const char* NameId;
  const char* SortId;
  QString (TMP3Object::*Unified)() const;
  QString (TMP3Object::*SortOrder)() const;
};

const TSortPair kSortPairs[] = {
    {"TALB", "TASO", &TMP3Object::GetUnifiedAlbum, &TMP3Object::GetAlbumSortOrder},
    {"TART", "TARSO", &TMP3Object::GetUnifiedArtist, &TMP3Object::GetArtistSortOrder},
    {"TITL", "TTSO", &TMP3Object::GetUnifiedTitle, &TMP3Object::GetTitleSortOrder},
};

// A year from its text: the number, 0 for none.
int yearOf(const QString& Text) {
  bool Ok = false;
  const int Value = Text.trimmed().toInt(&Ok);
  return Ok ? Value : 0;
}

// The total that goes with a number counted on from the previous page: the total that page
// wrote, while the number has not outgrown it; else the file's own total, on the same
// terms; else none (0), and the number goes alone. A total no file or user gave (the 1 a
// page without a track shows) is never carried, and none below its number is made.
int followingTotal(int Number, int Written, int Own) {
  if (Written >= Number) return Written;
  if (Own >= Number) return Own;
  return 0;
}

}  // namespace

void TDTE_TagFrame::LoadPage(TToolFileList& Files, int Index, const TDTELoadOptions& Options) {
  FileName = Files.GetFileName(Index);
  CacheName = Files.GetCacheName(Index);
  ID32FileName = Files.GetID32FileName(CacheFolder, Index);
  ID31FileName = Files.GetID31FileName(CacheFolder, Index);
  HasCachedID3v2 = QFileInfo::exists(ID32FileName);
  HasCachedID3v1 = QFileInfo::exists(ID31FileName);
  AutoSortOrder = Options.AutoSortOrder;

  // What the user saved on an earlier visit wins over the file.
  TMP3Object Source(false, false, true);
  UnreadableText.clear();
  const auto unreadable = [this] {
    UnreadableText = QStringLiteral("The file %1 could not be read, so this page does not show its tag and "
                                    "nothing entered here can be saved into it.")
                         .arg(FileName);
  };
  const QFileInfo Info(FileName);
  if (!Info.isFile() || !Info.isReadable()) unreadable();
  unreadSource_ = false;
  if (HasCachedID3v2 || HasCachedID3v1) {
    if (HasCachedID3v2) Source.LoadFromFile(ID32FileName, false, true, false, false);
    TMP3Object Second(false, false, true);
    if (HasCachedID3v1) {
      Second.LoadFromFile(ID31FileName, true, false, false, false);
      Second.CopyID3v1To(Source);
    }
    Second.LoadStreamInfo(FileName);
    SongLength = Second.GetSongLength();
  } else {
    // Its tags' bytes kept with its state: a rename or new permissions before the finish
    // are no change of what the page shows.
    Source.SnapshotBytes = true;
    if (!Source.LoadFromFile(FileName) && UnreadableText.isEmpty()) unreadable();
    unreadSource_ = !UnreadableText.isEmpty();
    SongLength = Source.GetSongLength();
    Files.SetLoaded(Index, Source.LoadedFile);
  }
  PastBoundText = Source.ID3v2Tag->UnreadFramesText(FileName);

  if (IsOggFile(FileName))
    DisableNonOggFields();
  else if (OggFieldsDisabled)
    EnableAllFields();

  picturesLoaded_ = false;
  commentFromID3v2_ = false;
  commentLanguage_.clear();
  commentDescription_.clear();
  for (QWidget* W : host_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    const QString Name = W->objectName();
    if (!Name.contains(QLatin1String("zz"))) continue;
    LoadField(W, DTEFieldIdOf(Name), Source, Options);
  }
}

void TDTE_TagFrame::LoadField(QWidget* W, const QString& Id, TMP3Object& Source, const TDTELoadOptions& Options) {
  if (W->objectName().startsWith(QLatin1String("ctrl_pic"))) {
    if (!picturesLoaded_) LoadPictures(Source);
    picturesLoaded_ = true;
    return;
  }
  if (auto* C = qobject_cast<TKZRCombo*>(W)) {
    for (const TDTEPlainText& P : DTEPlainTextFields())
      if (Id == QLatin1String(P.FieldId)) {
        C->LoadEditText((Source.*P.Get)());
        const auto* First = Source.ID3v2Tag->ListItem<TCOMMFrame>(QStringLiteral("COMM"), 0);
        if (Id == QLatin1String("TCOMM") && Source.HasID3v2Tag() && First && !Source.GetCommentText(0).isEmpty()) {
          // The comment TCOMM shows is the one its save replaces.
          commentFromID3v2_ = true;
          commentLanguage_ = First->Language;
          commentDescription_ = First->Description;
        }
        return;
      }
    for (const TSortPair& P : kSortPairs) {
      // An empty sort order is filled when the page is saved, from the name the user saves
      // (FillID3v2Tag), never from the name as it was loaded.
      if (Id == QLatin1String(P.NameId)) {
        C->LoadEditText((Source.*P.Unified)());
        return;
      }
      if (Id == QLatin1String(P.SortId)) {
        if (C->EditText().isEmpty()) C->LoadEditText((Source.*P.SortOrder)());
        return;
      }
    }
    if (Id == QLatin1String("TMOO")) {
      C->LoadEditText(Source.HasMood() ? Source.GetMood() : Source.GetMusicMatchMood());
    } else if (Id == QLatin1String("TMED")) {
      C->LoadItemIndex(qMax(0, C->Items().indexOf(Source.GetMediaType())));
    } else if (Id == QLatin1String("TRAT")) {
      C->LoadItemIndex(Source.HasRating() ? qBound(0, Source.GetRating(), C->Items().size() - 1) : 0);
    } else if (Id == QLatin1String("TOFN")) {
      // The option names a file that has no original name yet; one it has stays.
      const QString Original = Source.GetOriginalFileName();
      if (Original.isEmpty() && Options.UseFileNameForTOFN) {
        C->LoadEditText(QFileInfo(FileName).fileName());
        C->SetState(true);
      } else {
        C->LoadEditText(Original);
      }
    }
    return;
  }
  if (auto* G = qobject_cast<TKZRGenre*>(W)) {
    if (Id == QLatin1String("TGEN")) G->LoadGenreText(Source.GetUnifiedGenre());
    return;
  }
  if (auto* T = qobject_cast<TKZRTrack*>(W)) {
    if (Id == QLatin1String("TRCK")) {
      LoadTrack(T, Source, Options);
    } else if (Id == QLatin1String("TCD")) {
      if (Source.HasCD()) {
        LoadNumbers(T, Source.GetCurrentCD(), Source.GetTotalCDs());
      } else if (!(T->Locked1() && T->Locked2())) {
        T->SetSaveField(false);
      }
      T->SetState(T->Locked1() || T->Locked2());
    }
    return;
  }
  if (auto* D = qobject_cast<TKZRSpeedButtonDateEdit*>(W)) {
    if (Id != QLatin1String("TENCD")) return;
    if (Source.HasEncodingDate()) {
      // The file's own encoding date is shown as loaded, to be written as it is: only an
      // edit of the user's (or a lock) changes it. The option's file date is for files
      // without one.
      if (D->Locked()) {
        D->SetSaveField(true);
        D->SetState(true);
        return;
      }
      // A date stored with its time ("2010-05-06 07:08"), in part ("2004-05", "1999"), one
      // no calendar has or a text is shown as stored, not as a whole date alone; it stays
      // in the tag unless the user picks a date.
      if (const QString AsStored = Source.GetEncodedDateBeyondADay(); !AsStored.isEmpty()) {
        D->LoadUnreadText(AsStored);
      } else {
        D->LoadDate(QDateTime(Source.GetEncodedDate(), QTime()));
      }
      D->LoadSaveField(true);
    } else if (Options.UseFileDateForTENCD) {
      if (!D->Locked()) {
        D->LoadDate(GetFileDateTime(FileName));
        D->SetSaveField(true);
      }
      D->SetState(true);
    }
    return;
  }
  if (auto* M = qobject_cast<TKZRSpeedButtonMaskEdit*>(W)) {
    if (W->objectName() != QLatin1String("ctrl_bpm_zzTBPM")) return;
    const QString Text = Source.GetBPM();
    M->LoadEditMaskText(Text);
    M->LoadSaveField(!Text.isEmpty());
    M->SetSaveField(!Text.isEmpty() || M->Locked());
    return;
  }
  if (auto* Y = qobject_cast<TKZRSpeedButtonSpin*>(W)) {
    if (!W->objectName().contains(QLatin1String("_moedityear_"))) return;
    if (Id == QLatin1String("TRECY")) {
      const int Year = Source.GetUnifiedYearValue();
      Y->LoadValue(Year, Year > 0);
    } else if (Id == QLatin1String("TRELY")) {
      if (Source.HasReleaseTime())
        Y->LoadValue(yearOf(Source.GetReleaseYear()), true);
      else
        Y->LoadValue(0, false);
    } else if (Id == QLatin1String("TORGY")) {
      if (Source.HasOriginalReleaseTime()) Y->LoadValue(yearOf(Source.GetOriginalReleaseYear()), true);
    }
  }
}

void TDTE_TagFrame::LoadTrack(TKZRTrack* T, TMP3Object& Source, const TDTELoadOptions& Options) {
  const bool Ogg = IsOggFile(FileName);
  const int OtherNumber = Ogg ? Source.GetOggTrackNumber() : Source.GetID3v1Track();
  // An ID3v1 tag holds no total; an Ogg file's comments may.
  const int OtherTotal = Ogg ? Source.GetUnifiedTrackCount() : 0;
  const bool Lock1 = T->Locked1();
  const bool Lock2 = T->Locked2();
  const bool Saved = HasCachedID3v2 || HasCachedID3v1;
  if (Options.AutoIncTrack && !Options.FirstPage && (Options.Direction != 0 || !Saved)) {
    // A locked part only counts as changed; the unlocked number follows the previous page.
    // The field still shows the previous page's numbers (the reset kept it); its total was
    // written there only when its save toggle was down. Shown again, a page never saved
    // keeps what it shows.
    if (!Lock1 && Options.Direction != 0) {
      const int Number = qMax(1, T->CurrentTrack() + Options.Direction);
      const int Written = T->SaveField() ? T->TotalTrack() : 0;
      LoadNumbers(T, Number, followingTotal(Number, Written, Source.GetUnifiedTrackCount()));
    }
  } else if (Options.AutoIncTrack) {
    // The first page, or a page shown again: the numbers of the file, or those saved for it.
    if (Source.HasTrack()) {
      LoadNumbers(T, qMax(1, Source.GetCurrentTrack()), Source.GetTotalTracks());
    } else if (OtherNumber != 0) {
      LoadNumbers(T, OtherNumber, OtherTotal);
    } else {
      T->LoadCurrentTrack(1);
      T->LoadTotalTrack(1);
      T->SetSaveField(false);
    }
  } else if (Source.HasTrack()) {
    LoadNumbers(T, Source.GetCurrentTrack(), Source.GetTotalTracks());
    T->SetState(Lock1 || Lock2);
  } else if (OtherNumber != 0) {
    LoadNumbers(T, OtherNumber, OtherTotal);
    T->SetState(Lock1 || Lock2);
  } else if (Lock1 && Lock2) {
    T->SetSaveField(true);
    T->SetState(true);
  } else {
    T->LoadCurrentTrack(1);
    T->LoadTotalTrack(1);
    T->SetSaveField(Lock1 || Lock2);
    T->SetState(Lock1 || Lock2);
  }
  // With the automatic numbering every page counts as changed.
  if (Options.AutoIncTrack) T->SetState(true);
}

// The numbers as the file has them, to be written: a missing total stays missing (0), and
// the field's raise of a total below the number runs before the load, not after it.
void TDTE_TagFrame::LoadNumbers(TKZRTrack* T, int Number, int Total) {
  T->SetSaveField(true);
  T->LoadCurrentTrack(Number);
  T->LoadTotalTrack(Total);
}

void TDTE_TagFrame::FillEmptySortOrders() {
  for (const TSortPair& P : kSortPairs) {
    TKZRCombo* Sort = ComboField(QLatin1String(P.SortId));
    TKZRCombo* Name = ComboField(QLatin1String(P.NameId));
    if (!Sort || !Name || !Sort->EditText().isEmpty() || Name->EditText().isEmpty()) continue;
    Sort->SetEditText(Name->EditText());
    Sort->SetState(true);
  }
}
