// The page's share of the picture block: placing it, and handing it the source tag on load
// and the target tag on save. Without a block the pictures of the file stay as loaded.

#include "controls/KZREdit.h"
#include "tags/MP3Object.h"
#include "templates/DTE_PictureSlots.h"
#include "templates/DTE_TagFrameUnit.h"

void TDTE_TagFrame::AddPictureFields(const QString& FieldId, const QString& Caption, int& Top) {
  Q_UNUSED(Caption);  // the slots are captioned with their picture types
  FreeControl(QStringLiteral("ctrl_picblock_zz") + FieldId);
  auto* Block = new TDTE_PictureSlots(FieldId, host_);
  Block->hide();
  Block->move(0, Top);
  Block->SetTypeNames(FrontTypeName, BackTypeName, OtherTypeName);
  Block->PictureFolder = TempFolder;
  for (auto S : TDTE_PictureSlotsModel::Precedence) {
    TKZREdit* Edit = Block->DescriptionEdit(S);
    connect(Edit, &TKZREdit::OnEditExit, this, [this, Edit] {
      if (FieldExit) FieldExit(Edit);
    });
  }
  pictures_ = Block;
  Block->show();
  Top += TDTE_PictureSlots::BlockHeight;
}

TDTE_PictureSlots* TDTE_TagFrame::PictureSlots() const { return pictures_; }

void TDTE_TagFrame::LoadPictures(TMP3Object& Source) {
  if (pictures_) pictures_->LoadFromTag(Source);
}

void TDTE_TagFrame::SavePictures(TMP3Object& Target) {
  if (pictures_) pictures_->ApplyToTag(Target);
}
