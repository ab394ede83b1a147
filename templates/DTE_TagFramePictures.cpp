// The page's share of the picture block: building it, and handing it the source tag on
// load and the target tag on save. Without a block the pictures of the file stay as loaded.

#include "tags/MP3Object.h"
#include "templates/DTE_TagFrameUnit.h"

void TDTE_TagFrame::AddPictureFields(const QString& FieldId, const QString& Caption, int& Top) {
  Q_UNUSED(FieldId);
  Q_UNUSED(Caption);
  Top += 165;
}

void TDTE_TagFrame::KeepLockedPictures() {}

void TDTE_TagFrame::LoadPictures(TMP3Object& Source) { Q_UNUSED(Source); }

void TDTE_TagFrame::SavePictures(TMP3Object& Target) { Q_UNUSED(Target); }

void TDTE_TagFrame::SetPicturesEnabled(bool Value) { Q_UNUSED(Value); }
