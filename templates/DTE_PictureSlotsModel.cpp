/*
 * Tracks what each picture slot carries from one tag to the next and turns that into edits of the
 * tag's APIC list. Load binds the slots to the tag's pictures and resets their state, Replace,
 * Remove and SetDescription alter it, and Apply acts only on slots for which IsChanged is true.
 * Apply looks the picture up again in its target instead of keeping an index from Load. Picture
 * bytes travel through files: a slot holds just a path, which must still be readable when Apply or
 * Extract runs.
 */
#include "templates/DTE_PictureSlotsModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/dialogs.h"
#include "platform/safe_write.h"
#include "tags/MP3Object.h"
#include "tags/id32_attachedpicture.h"
#include "tags/id32_class.h"

namespace {

const QString kAPIC = QStringLiteral("APIC");

// "jpeg" and "jpg" name one format; the tag and the files made from it say "jpg".
QString normalExtension(const QString& Extension) {
  const QString Lower = Extension.toLower();
  return Lower == QLatin1String("jpeg") ? QStringLiteral("jpg") : Lower;
}

// The first picture of a type in a tag, or nullptr.
TAPICFrame* firstPicture(const TMP3Object& Tag, int TypeCode, int* Index = nullptr) {
  const int At = Tag.FindPictureByType(TypeCode);
  if (Index) *Index = At;
  return At < 0 ? nullptr : Tag.ID3v2Tag->ListItem<TAPICFrame>(kAPIC, At);
}

}  // namespace

QString TDTE_PictureSlotsModel::DefaultDescription() { return QStringLiteral("Tagged with Vantor² (DTE)"); }

const QStringList& TDTE_PictureSlotsModel::PictureTypeNames() { return TAPICFrame::PictureTypes(); }

TDTE_PictureSlotsModel::TDTE_PictureSlotsModel() { SetTypeNames({}, {}, {}); }

void TDTE_PictureSlotsModel::SetTypeNames(const QString& FrontName, const QString& BackName, const QString& OtherName) {
  // Falling back to the first name keeps every TypeName inside the list, so indexOf in TypeCode
  // cannot give -1.
  const auto known = [](const QString& Name) {
    return PictureTypeNames().contains(Name) ? Name : PictureTypeNames().first();
  };
  Slots[Front].TypeName = known(FrontName);
  Slots[Back].TypeName = known(BackName);
  Slots[Other].TypeName = known(OtherName);
}

int TDTE_PictureSlotsModel::TypeCode(Slot S) const { return int(PictureTypeNames().indexOf(Slots[S].TypeName)); }

bool TDTE_PictureSlotsModel::IsActive(Slot S) const {
  // A slot is active unless an earlier one in Precedence has its type. With Front and Back both on
  // one type and Other on another, Front reaches itself first and is active, while Back meets
  // Front and is idle.
  for (Slot P : Precedence) {
    if (P == S) return true;
    if (Slots[P].TypeName == Slots[S].TypeName) return false;
  }
  return true;
}

void TDTE_PictureSlotsModel::Load(TMP3Object& Source, const QString& PictureFolder,
                                  const std::array<bool, 3>& DescriptionLocked) {
  for (Slot S : Precedence) {
    TSlot& Sl = Slots[S];
    Sl.Removed = false;
    if (!IsActive(S)) {
      // An idle slot keeps only its type and lock; a picture it carried is dropped even when
      // locked.
      TSlot Idle;
      Idle.TypeName = Sl.TypeName;
      Idle.Locked = Sl.Locked;
      Sl = Idle;
      continue;
    }
    int Index = -1;
    const TAPICFrame* Picture = firstPicture(Source, TypeCode(S), &Index);
    Sl.FileHasPicture = Picture != nullptr;
    Sl.LoadedDescription = Picture ? Picture->Description : QString();
    // LoadedDescription still takes the file's text when the edit is locked, so a differing locked
    // text counts as a change and gets written to this file's picture.
    if (!DescriptionLocked[S]) Sl.Description = Sl.LoadedDescription;
    // A locked slot with a picture carries it onto this file.
    if (Sl.Locked && !Sl.FileName.isEmpty()) {
      Sl.Replaced = true;
      continue;
    }
    Sl.Replaced = false;
    Sl.FileName.clear();
    Sl.Extension.clear();
    if (!Picture) continue;
    // The copy keeps the stored bytes; its name carries the format they are really in.
    Sl.Extension = normalExtension(Picture->GetDataExtension());
    Sl.FileName = Source.ExtractPicture(QDir::cleanPath(PictureFolder) + QStringLiteral("/picture"), Index);
    if (!Sl.FileName.isEmpty()) Extracted << Sl.FileName;
  }
}

void TDTE_PictureSlotsModel::Replace(Slot S, const QString& FileName) {
  TSlot& Sl = Slots[S];
  Sl.FileName = FileName;
  Sl.Extension = normalExtension(QFileInfo(FileName).suffix());
  Sl.Replaced = true;
  Sl.Removed = false;
}

void TDTE_PictureSlotsModel::Remove(Slot S, bool DescriptionLocked) {
  TSlot& Sl = Slots[S];
  Sl.FileName.clear();
  Sl.Extension.clear();
  Sl.Replaced = false;
  // Emptying a slot whose picture the user had just added only cancels the addition; there is
  // something to erase only if the file had a picture itself.
  Sl.Removed = Sl.FileHasPicture;
  if (!DescriptionLocked) Sl.Description.clear();
}

bool TDTE_PictureSlotsModel::Extract(Slot S, const QString& Target, QString* Error) const {
  const TSlot& Sl = Slots[S];
  const auto fail = [Error](const QString& Why) {
    if (Error) *Error = Why;
    return false;
  };
  if (Sl.FileName.isEmpty()) return fail(QStringLiteral("The slot holds no picture."));
  QFile In(Sl.FileName);
  if (!In.open(QIODevice::ReadOnly)) return fail(In.errorString());
  platform::SafeWriter Out(Target);
  if (!Out.open() || !Out.copyFrom(In, In.size()) || !Out.commit()) return fail(Out.errorString());
  return true;
}

bool TDTE_PictureSlotsModel::IsChanged(Slot S) const {
  const TSlot& Sl = Slots[S];
  // A description alone counts only when the file has a picture to put it on; text typed into an
  // empty slot changes nothing.
  return IsActive(S) &&
         (Sl.Replaced || Sl.Removed || (Sl.FileHasPicture && Sl.Description != Sl.LoadedDescription));
}

bool TDTE_PictureSlotsModel::IsChanged() const {
  for (Slot S : Precedence)
    if (IsChanged(S)) return true;
  return false;
}

bool TDTE_PictureSlotsModel::Apply(TMP3Object& Target) const {
  bool Ok = true;
  for (Slot S : Precedence) {
    if (!IsChanged(S)) continue;
    const TSlot& Sl = Slots[S];
    const QString Description = Sl.Description.isEmpty() ? DefaultDescription() : Sl.Description;
    int Index = -1;
    // Looked up afresh for each slot, because erasing a picture for one slot shifts the indexes
    // behind it.
    TAPICFrame* Picture = firstPicture(Target, TypeCode(S), &Index);
    if (Sl.Removed) {
      if (Picture) {
        auto& List = Target.ID3v2Tag->List(kAPIC);
        List.erase(List.begin() + Index);
        Target.ID3v2Tag->PictureCount = int(List.size());
      }
      continue;
    }
    if (!Sl.Replaced) {
      if (Picture) Picture->Description = Description;
      continue;
    }
    QFile In(Sl.FileName);
    // Opening comes before AddToList, so an unreadable file leaves no empty frame in the tag.
    if (!In.open(QIODevice::ReadOnly)) {
      platform::dialogs().MessageDlg(QStringLiteral("Error embedding attached picture.\r\rFile: ") + Sl.FileName +
                                         QStringLiteral("\r\rError: ") + In.errorString(),
                                     platform::MsgType::Error, platform::OK);
      Ok = false;
      continue;
    }
    const QByteArray Bytes = In.readAll();
    if (!Picture) {
      Picture = static_cast<TAPICFrame*>(&Target.ID3v2Tag->AddToList(kAPIC));
      Target.ID3v2Tag->PictureCount = int(Target.ID3v2Tag->List(kAPIC).size());
    }
    Picture->Present = true;
    Picture->Description = Description;
    Picture->PictureType = quint8(TypeCode(S));
    // Cleared first so that a type left from the replaced picture cannot hide that the extension
    // was not recognised; the fallback below then builds, for example, "image/xyz" from "xyz".
    Picture->MIMEType.clear();
    Picture->SetMIMEFromExtension(Sl.Extension);
    if (Picture->MIMEType.isEmpty()) Picture->MIMEType = QStringLiteral("image/") + Sl.Extension;
    Picture->SetPictureData(Bytes);
  }
  return Ok;
}

void TDTE_PictureSlotsModel::RemoveExtractedFiles() {
  // The slots keep their paths, so call this only once no Apply or Extract is to follow.
  for (const QString& Name : std::as_const(Extracted)) QFile::remove(Name);
  Extracted.clear();
}
