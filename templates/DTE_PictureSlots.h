#pragma once
// The picture block of the dynamic tag page: three picture slots side by side (front, back
// and other), each with a lock check box captioned with its picture type, a grey frame,
// the picture (double click: Add/Replace; right click: the slot's menu) and a description
// edit. The rules live in TDTE_PictureSlotsModel; this widget shows them.
//
// How the page embeds and drives it:
//   - For a field of kind 8 the page creates the block with the field id, places it at
//     Left 0 and the page's Top, and advances Top by TDTE_PictureSlots::BlockHeight. The
//     block's controls are named as the page's kind-8 names ("ctrl_picchkfront_zz" + id,
//     ...); the block itself is "ctrl_picblock_zz" + id.
//   - Before the first file: SetTypeNames (the wizard's "Pic 1/2/3 type" names) and
//     PictureFolder (the temporary folder the file's pictures are copied into).
//   - For every file: LoadFromTag with the tag the page shows (the file's, or what the
//     page saved for it earlier in the run). Locked slots keep their picture.
//   - Saving the page: ApplyToTag on the tag being written; it changes only the pictures
//     the user changed (or a locked slot carries), every other picture stays as loaded.
//   - An Ogg Vorbis file: setEnabled(false) on the block; setEnabled(true) again after.
//   - DescriptionEdit(slot) gives the three description edits, whose OnEditExit the page
//     connects to its FieldExit. Changed() is emitted on every edit of the block.
//   - Model().ExtractedFiles() lists the files copied into PictureFolder during the run;
//     Model().RemoveExtractedFiles() deletes them (a cancelled run).

#include <QWidget>
#include <array>

#include "templates/DTE_PictureSlotsModel.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class TKZREdit;
class TMP3Object;

class TDTE_PictureSlots : public QWidget {
  Q_OBJECT
 public:
  using Slot = TDTE_PictureSlotsModel::Slot;
  static constexpr int BlockHeight = 165;
  static constexpr int BlockWidth = 630;
  // The open dialog's filter for Add/Replace.
  static QString PictureFilter();

  explicit TDTE_PictureSlots(const QString& FieldId, QWidget* Parent = nullptr);
  ~TDTE_PictureSlots() override;

  QString FieldId() const { return fieldId_; }
  // The slots' picture type names (by default all "Other"); also the lock captions.
  void SetTypeNames(const QString& FrontTypeName, const QString& BackTypeName, const QString& OtherTypeName);
  QString PictureFolder;

  // Loading a page (locked slots keep their pictures) and saving it.
  void LoadFromTag(TMP3Object& Source);
  bool ApplyToTag(TMP3Object& Target);
  // Whether saving would change a picture; whether a slot is locked.
  bool IsChanged() const { return model_.IsChanged(); }
  bool IsLocked(Slot S) const { return model_.At(S).Locked; }

  TDTE_PictureSlotsModel& Model() { return model_; }
  const TDTE_PictureSlotsModel& Model() const { return model_; }
  TKZREdit* DescriptionEdit(Slot S) const { return parts_[S].Edit; }

  // Per slot: front, back, other.
  struct TParts {
    QCheckBox* Check = nullptr;
    QFrame* Shape = nullptr;
    QLabel* Image = nullptr;
    TKZREdit* Edit = nullptr;
    QMenu* Menu = nullptr;
    QAction* AddEdit = nullptr;
    QAction* Extract = nullptr;
    QAction* Clear = nullptr;
  };
  QLabel* HeaderLabel = nullptr;
  const TParts& Parts(Slot S) const { return parts_[S]; }

 signals:
  void Changed();

 public slots:
  void FrontCheckBoxClick();
  void BackCheckBoxClick();
  void OtherCheckBoxClick();
  void actAddEditFrontExecute() { AddEdit(TDTE_PictureSlotsModel::Front); }
  void actAddEditBackExecute() { AddEdit(TDTE_PictureSlotsModel::Back); }
  void actAddEditOtherExecute() { AddEdit(TDTE_PictureSlotsModel::Other); }
  void actExtractFrontExecute() { Extract(TDTE_PictureSlotsModel::Front); }
  void actExtractBackExecute() { Extract(TDTE_PictureSlotsModel::Back); }
  void actExtractOtherExecute() { Extract(TDTE_PictureSlotsModel::Other); }
  void actClearFrontExecute() { Clear(TDTE_PictureSlotsModel::Front); }
  void actClearBackExecute() { Clear(TDTE_PictureSlotsModel::Back); }
  void actClearOtherExecute() { Clear(TDTE_PictureSlotsModel::Other); }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void BuildSlot(Slot S, const char* Name, int Left);
  void LockClick(Slot S);
  void AddEdit(Slot S);
  void Extract(Slot S);
  void Clear(Slot S);
  void ShowSlot(Slot S);
  void UpdateSlotEnabling(Slot S);

  QString fieldId_;
  TDTE_PictureSlotsModel model_;
  std::array<TParts, 3> parts_;
};
