// Saving the page: a new ID3v2 tag (and, when asked, an ID3v1 tag) built from what the file
// or an earlier save of it holds, changed only by the page's fields, written as the file's
// cache files. Frames the page does not own travel unchanged.

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <exception>

#include "controls/KZRCombo.h"
#include "controls/KZRGenre.h"
#include "controls/KZRSpeedButtonDateEdit.h"
#include "controls/KZRSpeedButtonMaskEdit.h"
#include "controls/KZRSpeedButtonMonthEdit.h"
#include "controls/KZRSpeedButtonSpin.h"
#include "controls/KZRTrack.h"
#include "core/ToolFileList.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "core/VantorInterfaceUnit.h"
#include "platform/dialogs.h"
#include "tags/LibraryHelpers.h"
#include "tags/MP3Object.h"
#include "tags/genre_class.h"
#include "tags/id32_commentframe.h"
#include "templates/DTE_TagFrameFields.h"
#include "templates/DTE_TagFrameUnit.h"

namespace {

const QString kLanguage = QStringLiteral("ENG");
const QString kMarkerData = QStringLiteral("Tagged by Vantor2, Dynamic Tag Editor");

bool changedOrLocked(const TKZRFieldPanel* P) { return P && (P->State() || P->Locked()); }

// Adds a text to a combo field's value list and, when missing, to its items.
void remember(TKZRCombo* C, TStandardDatabaseDataModule* Module, const TDTEHistory* H, const QString& Text) {
  if (Text.isEmpty()) return;
  if (Module && H) (Module->*H->AddValue)(Text);
  if (!C->Items().contains(Text)) {
    QStringList Items = C->Items();
    Items << Text;
    const QString Shown = C->EditText();
    const bool Changed = C->State();
    C->SetItems(Items);
    C->SetEditText(Shown);
    C->SetState(Changed);
  }
}

struct TYearField {
  const char* FieldId;
  void (TMP3Object::*SetYear)(int, bool);
  void (TMP3Object::*SetDate)(int, int, bool);
};

const TYearField kYears[] = {
    {"TRECY", &TMP3Object::SetRecordingYear, &TMP3Object::SetRecordingDate},
    {"TRELY", &TMP3Object::SetReleaseYear, &TMP3Object::SetReleaseDate},
    {"TORGY", &TMP3Object::SetOriginalReleaseYear, &TMP3Object::SetOriginalReleaseDate},
};

}  // namespace

namespace {

// A field's changed mark, whatever its kind; false for a control that has none.
bool changedMark(const QWidget* W) {
  if (const auto* P = dynamic_cast<const TKZRFieldPanel*>(W)) return P->State();
  if (const auto* T = dynamic_cast<const TKZRTrack*>(W)) return T->State();
  if (const auto* G = dynamic_cast<const TKZRGenre*>(W)) return G->State();
  return false;
}

void setChangedMark(QWidget* W) {
  if (auto* C = dynamic_cast<TKZRCombo*>(W)) C->SetState(true);
  if (auto* D = dynamic_cast<TKZRSpeedButtonDateEdit*>(W)) D->SetState(true);
  if (auto* M = dynamic_cast<TKZRSpeedButtonMaskEdit*>(W)) M->SetState(true);
  if (auto* S = dynamic_cast<TKZRSpeedButtonSpin*>(W)) S->SetState(true);
  if (auto* T = dynamic_cast<TKZRTrack*>(W)) T->SetState(true);
  if (auto* G = dynamic_cast<TKZRGenre*>(W)) G->SetState(true);
}

}  // namespace

bool TDTE_TagFrame::LoadAgainWithChanges(TToolFileList& Files, int Index, bool SaveID3v1, QString* Refusal) {
  // The file's state is taken before its tag is read for the new cache files: a change in
  // between is refused at the next finish, never written over.
  TMP3Object Fresh(false, false, true);
  Fresh.SnapshotBytes = true;
  const QFileInfo Info(FileName);
  if (!Info.isFile() || !Info.isReadable() || !Fresh.LoadFromFile(FileName)) {
    if (Refusal) *Refusal = QStringLiteral("The file %1 could not be read again; your changes are kept.").arg(FileName);
    return false;
  }
  for (const QString& Name : edited_.value(FileName))
    if (QWidget* W = host_->findChild<QWidget*>(Name, Qt::FindDirectChildrenOnly)) setChangedMark(W);
  // The cache files saved before wait aside until the new ones are written.
  const QString Aside = QStringLiteral(".before");
  for (const QString& Cache : {ID32FileName, ID31FileName}) {
    QFile::remove(Cache + Aside);
    if (QFile::exists(Cache)) QFile::rename(Cache, Cache + Aside);
  }
  HasCachedID3v2 = HasCachedID3v1 = false;
  const bool Saved = SavePage(SaveID3v1);
  for (const QString& Cache : {ID32FileName, ID31FileName}) {
    if (!QFile::exists(Cache + Aside)) continue;
    if (Saved) {
      QFile::remove(Cache + Aside);
    } else {
      QFile::remove(Cache);
      QFile::rename(Cache + Aside, Cache);
    }
  }
  if (!Saved) {
    if (Refusal)
      *Refusal = QStringLiteral("The tag of %1 could not be saved again; your changes are kept.").arg(FileName);
    return false;
  }
  Files.SetLoaded(Index, Fresh.LoadedFile);
  return true;
}

bool TDTE_TagFrame::SavePage(bool SaveID3v1) {
  if (FileName.isEmpty()) return true;
  if (unreadSource_) {
    failed_.insert(FileName);
    return false;
  }
  for (QWidget* W : host_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (W->objectName().contains(QLatin1String("zz")) && changedMark(W)) edited_[FileName].insert(W->objectName());
  bool Written = !CacheFolder.isEmpty();
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    TMP3Object FileTags(false, false, true);
    FileTags.QuickLoadFromFile(FileName, true, true, false, true);
    // The tag is written in the version the program's settings ask for.
    TMP3Object Target(mainForm_ && mainForm_->GetWriteID3v24(), false, true);
    Target.LoadFromFile(HasCachedID3v2 ? ID32FileName : FileName, false, true, false, true);
    FillID3v2Tag(Target, FileTags);
    Written = Written && Target.SaveID32(ID32FileName);
  } catch (const std::exception& E) {
    platform::dialogs().MessageDlg(QString::fromLocal8Bit(E.what()), platform::MsgType::Information,
                                   platform::OK);
    Written = false;
  }
  QGuiApplication::restoreOverrideCursor();

  if (SaveID3v1 && Written) {
    TMP3Object Tag(false, false, true);
    Tag.LoadFromFile(HasCachedID3v1 ? ID31FileName : FileName, true, true, false, false);
    FillID3v1Tag(Tag);
    Written = Tag.SaveID31(ID31FileName);
  }
  if (Written)
    failed_.remove(FileName);
  else
    failed_.insert(FileName);
  return Written;
}

void TDTE_TagFrame::FillID3v2Tag(TMP3Object& Target, const TMP3Object& FileTags) {
  // 1. Sort orders
  if (AutoSortOrder) FillEmptySortOrders();

  // 2. Fields with a value list (the comment fields come with the comments)
  for (const TDTEHistory& H : DTEHistories()) {
    TKZRCombo* C = ComboField(QLatin1String(H.FieldId));
    if (!C || !H.Set || !changedOrLocked(C)) continue;
    const QString Text = C->EditText();
    remember(C, module_, &H, Text);
    (Target.*H.Set)(Text);
  }

  // 3. Owner, original file name, media type
  if (TKZRCombo* C = ComboField(QStringLiteral("TOWN")); changedOrLocked(C)) {
    if (!C->EditText().isEmpty() || C->Locked()) Target.SetFileOwner(C->EditText());
  }
  if (TKZRCombo* C = ComboField(QStringLiteral("TOFN")); changedOrLocked(C)) Target.SetOriginalFileName(C->EditText());
  if (TKZRCombo* C = ComboField(QStringLiteral("TMED")); changedOrLocked(C)) Target.SetMediaType(C->EditText());

  // 4. Values only the ID3v1 tag or the Vorbis comments hold move into the new tag.
  for (const TDTECarry& F : DTECarryFields()) {
    TKZRCombo* C = ComboField(QLatin1String(F.FieldId));
    if (!C || changedOrLocked(C)) continue;
    const QString Text = C->EditText();
    if (Text != (Target.*F.Own)() && Text == (FileTags.*F.Unified)()) (Target.*F.Set)(Text);
  }

  // An Ogg file's comments are rewritten from this tag as a whole, so the fields the page
  // does not show go into it as the file has them.
  if (IsOggFile(FileName)) {
    CarryUnshownOggFields(Target, FileTags);
    MarkEmptiedOggFields(Target);
  }

  // 5. Genre, changed or not
  if (TKZRGenre* G = GenreField()) Target.SetGenre(G->GetGenreText());

  // 6. Tempo
  if (TKZRSpeedButtonMaskEdit* B = BPMField(); changedOrLocked(B)) {
    QString Digits = B->EditMaskText();
    Digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    if (B->SaveField() && Digits != QLatin1String("00000")) Target.SetBPM(B->EditMaskText());
  }

  // 7. Disc and track numbers
  if (TKZRTrack* T = TrackField(QStringLiteral("TCD"))) {
    if (T->SaveField()) {
      Target.SetCDNumber(T->CurrentTrack());
      Target.SetCDCount(T->TotalTrack());
    }
  }
  if (TKZRTrack* T = TrackField(QStringLiteral("TRCK"))) {
    if (T->SaveField()) {
      // A total below its number counts no album's tracks (a locked total the numbers
      // outgrew): the number goes alone, unless the file holds these very numbers.
      const int Number = T->CurrentTrack();
      const int Total = T->TotalTrack();
      const bool AsHeld = Number == Target.GetCurrentTrack() && Total == Target.GetTotalTracks();
      Target.SetTrackNumber(Number);
      Target.SetTrackCount(Total < Number && !AsHeld ? 0 : Total);
    } else if (T->State() || T->Locked1() || T->Locked2()) {
      const int Other = IsOggFile(FileName) ? FileTags.GetOggTrackNumber() : FileTags.GetID3v1Track();
      if (T->CurrentTrack() != Target.GetCurrentTrack() && T->CurrentTrack() == Other)
        Target.SetTrackNumber(T->CurrentTrack());
    }
  }

  // 8. Encoding date
  if (TKZRSpeedButtonDateEdit* D = DateField(QStringLiteral("TENCD")); D && D->State())
    Target.SetEncodingDate(D->SaveField(), D->EditText());

  // 9. Years
  for (const TYearField& Y : kYears) {
    TKZRSpeedButtonSpin* S = YearField(QLatin1String(Y.FieldId));
    if (!S) continue;
    if (changedOrLocked(S)) {
      if (S->IsEmpty())
        (Target.*Y.SetYear)(0, false);
      else
        (Target.*Y.SetYear)(S->Value(), S->SaveField());
      (Target.*Y.SetDate)(0, 0, false);
    } else if (QLatin1String(Y.FieldId) == QLatin1String("TRECY")) {
      const int Value = S->Value();
      if (Value != Target.GetRecordingYearValue() && Value == FileTags.GetUnifiedYearValue())
        Target.SetRecordingYear(Value, Value > 0);
    }
  }

  // 11. Pictures
  SavePictures(Target);
  // 12. The marker and the tagging time
  Target.SetTaggingTool(kMarkerData);
  Target.SetTaggingTimeToNow();
  // 13. Rating
  WriteRating(Target);
  // 10 and 14. Comments
  WriteComments(Target);
}

void TDTE_TagFrame::CarryUnshownOggFields(TMP3Object& Target, const TMP3Object& FileTags) {
  for (const TDTECarry& F : DTECarryFields())
    if (!ComboField(QLatin1String(F.FieldId)))
      if (const QString Text = (FileTags.*F.Unified)(); !Text.isEmpty()) (Target.*F.Set)(Text);
  if (!GenreField())
    if (const QString Genre = FileTags.GetUnifiedGenre(); !Genre.isEmpty()) Target.SetGenre(Genre);
  if (!TrackField(QStringLiteral("TRCK")))
    if (const int Track = FileTags.GetOggTrackNumber(); Track > 0) Target.SetTrackNumber(Track);
  if (!YearField(QStringLiteral("TRECY")))
    if (const int Year = FileTags.GetUnifiedYearValue(); Year > 0) Target.SetRecordingYear(Year, true);
  if (!ComboField(QStringLiteral("TCOMM")) && Target.GetCommentCount() == 0)
    if (const QString Comment = FileTags.GetUnifiedComment(); !Comment.isEmpty()) {
      Target.SetCommentCount(1);
      Target.SetComment(0, QStringLiteral("eng"), QString(), Comment);
    }
}

// A field the user emptied holds no value in the tag, as a field the page never showed; the
// tag names it, so that the file's comments of that field go (an earlier save of this
// page named some already).
void TDTE_TagFrame::MarkEmptiedOggFields(TMP3Object& Target) {
  QStringList Emptied = Target.GetEmptiedOggFields();
  const auto mark = [&](const QString& FieldId, bool Changed, bool Empty) {
    if (!Changed) return;
    const QString Name = DTEOggCommentName(FieldId);
    Emptied.removeAll(Name);
    if (Empty) Emptied << Name;
  };
  for (const QString& Id : DTEOggFieldIds())
    if (TKZRCombo* C = ComboField(Id)) mark(Id, changedOrLocked(C), C->EditText().isEmpty());
  if (TKZRGenre* G = GenreField()) mark(QStringLiteral("TGEN"), G->State() || G->Locked(), G->GetGenreText().isEmpty());
  if (TKZRTrack* T = TrackField(QStringLiteral("TRCK")))
    mark(QStringLiteral("TRCK"), T->State() || T->Locked1(), !T->SaveField() || T->CurrentTrack() == 0);
  if (TKZRSpeedButtonSpin* S = YearField(QStringLiteral("TRECY")))
    mark(QStringLiteral("TRECY"), changedOrLocked(S), S->IsEmpty() || !S->SaveField());
  Emptied.sort();
  Target.SetEmptiedOggFields(Emptied);
}

void TDTE_TagFrame::WriteRating(TMP3Object& Target) {
  TKZRCombo* C = ComboField(QStringLiteral("TRAT"));
  if (!C || C->EditText().isEmpty()) return;
  const QString Value = QString::number(C->ItemIndex());
  bool Found = false;
  for (int i = 0; i < Target.GetTXXXCount(); ++i)
    if (Target.GetTXXXDescription(i) == TMP3Object::RatingDescription) {
      Target.SetTXXX(i, TMP3Object::RatingDescription, Value);
      Found = true;
    }
  if (!Found) Target.AddTXXX(TMP3Object::RatingDescription, Value);
}

void TDTE_TagFrame::WriteComments(TMP3Object& Target) {
  struct TPair {
    QString Text, Description, Language;
  };
  QList<TPair> Pairs;
  // The descriptions whose frames the page replaces: written now, or cleared by the user.
  QStringList Replaced;
  bool PageHasComments = false;
  bool ReplaceLoadedComment = false;
  for (const TDTEComment& Comment : DTEComments()) {
    const QString Id = QLatin1String(Comment.FieldId);
    const QString Description = QLatin1String(Comment.Description);
    TKZRCombo* C = ComboField(Id);
    if (!C) continue;
    PageHasComments = true;
    const QString Text = C->EditText();
    const bool Touched = changedOrLocked(C);
    // A value the user left alone stays in its frame as the file has it; only a comment
    // that no ID3v2 frame holds yet (one from the ID3v1 tag) moves into the new tag.
    bool Write = false;
    if (Id == QLatin1String("TCOMM")) {
      Write = Touched || (!Text.isEmpty() && !commentFromID3v2_);
      ReplaceLoadedComment = Write;
      // The comment the field shows is changed where it is, in its language and description.
      if (Write && commentFromID3v2_) {
        Pairs.append({Text, commentDescription_, commentLanguage_});
        continue;
      }
    } else if (Id == QLatin1String("TMOO")) {
      if (Touched) {
        Target.SetMood(Text);
        remember(C, module_, DTEHistoryOf(Id), Text);
      }
      Write = Touched && !Text.isEmpty();
    } else {
      Write = Touched && !Text.isEmpty();
      remember(C, module_, DTEHistoryOf(Id), Text);
    }
    if (Write) Pairs.append({Text, Description, kLanguage});
    if (Write || Touched) Replaced << Description;
  }
  if (!PageHasComments) return;

  // Comments of other descriptions or languages are kept, after the page's own.
  auto& List = Target.ID3v2Tag->List(QStringLiteral("COMM"));
  std::vector<std::unique_ptr<TID32BaseFrame>> Kept;
  for (int i = 0; i < int(List.size()); ++i) {
    const auto* Frame = Target.ID3v2Tag->ListItem<TCOMMFrame>(QStringLiteral("COMM"), i);
    if (!Frame) continue;
    const QString Language = Frame->Language;
    const QString Description = Frame->Description;
    const bool Ours = Language.compare(kLanguage, Qt::CaseInsensitive) == 0 && Replaced.contains(Description);
    const bool Loaded = ReplaceLoadedComment && commentFromID3v2_ && Description == commentDescription_ &&
                        Language == commentLanguage_;
    if (!Ours && !Loaded) Kept.push_back(std::move(List[size_t(i)]));
  }
  Target.ClearComments();
  Target.SetCommentCount(int(Pairs.size()));
  for (int i = 0; i < Pairs.size(); ++i) Target.SetComment(i, Pairs[i].Language, Pairs[i].Description, Pairs[i].Text);
  for (auto& Frame : Kept) List.push_back(std::move(Frame));
}

void TDTE_TagFrame::FillID3v1Tag(TMP3Object& Tag) {
  if (TKZRCombo* C = ComboField(QStringLiteral("TART")); changedOrLocked(C)) Tag.SetID3v1Artist(C->EditText());
  if (TKZRCombo* C = ComboField(QStringLiteral("TALB")); changedOrLocked(C)) Tag.SetID3v1Album(C->EditText());
  if (TKZRCombo* C = ComboField(QStringLiteral("TITL")); changedOrLocked(C)) Tag.SetID3v1Title(C->EditText());
  if (TKZRCombo* C = ComboField(QStringLiteral("TCOMM")); changedOrLocked(C)) Tag.SetID3v1Comment(C->EditText());
  TKZRGenre* G = GenreField();
  if (G && (G->State() || G->Locked()))
    Tag.SetID3v1GenreIndex(TGenreObject().IndexOfGenre(G->GetGenreText()));
  else if (Tag.GetID3v1Genre().isEmpty())
    Tag.SetID3v1GenreIndex(TGenreObject::NoGenre);
  if (TKZRSpeedButtonSpin* Y = YearField(QStringLiteral("TRECY")); Y && Y->State())
    Tag.SetID3v1Year(qMax(0, GetYearValue(QStringLiteral("ctrl_moedityear_zzTRECY"))));
  if (TKZRTrack* T = TrackField(QStringLiteral("TRCK")))
    if ((T->State() || T->Locked1() || T->Locked2()) && T->SaveField())
      Tag.SetID3v1TrackNumber(quint8(qBound(0, T->CurrentTrack(), 255)), true);
}
