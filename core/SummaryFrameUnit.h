#pragma once
// The "Summary" strip at the bottom of each main view: what is selected (a count, or one
// item with its name, an editable file name with a rename button and nine text lines the
// view fills) and two 100 x 100 cover pictures of chosen picture types from the file's
// ID3v2 tag. A picture opens in the desktop's program for its format or is saved to a file.

#include <QFrame>
#include <array>

#include "core/SummaryPictures.h"

class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QToolButton;
class TKZRSpeedButton;

class TSummaryFrame : public QFrame {
  Q_OBJECT

 public:
  static constexpr int PanelHeight = 128;
  static constexpr int ImageSize = 100;

  explicit TSummaryFrame(QWidget* AOwner = nullptr);
  ~TSummaryFrame() override;

  // Both images grey with "No Picture Loaded", no menu, index -1.
  void ClearPictures();
  void ShowNoSelection();
  // IsFile: the item Folder + Text, shown as "&Filename" with its name (without the
  // extension) in the edit and the rename button; otherwise Text in the first line.
  void ShowItem(const QString& Folder, const QString& Text, bool IsFile);
  void ShowMultipleItems();
  void ShowDetailsLayout();
  void SetSelectedCount(int Count);
  // "Tags: " + the tag-state name of Mask (0-9).
  void SetTagState(quint8 Mask);
  void HideRename();
  // Shows the first pictures of FrontType and BackType of the selected file's ID3v2 tag.
  // An image whose type the tag does not hold, or whose picture cannot be decoded, is grey.
  void LoadCoverPictures(quint8 FrontType, quint8 BackType);

  // Set by the view before LoadCoverPictures: the temporary folder (with a trailing
  // separator) and the file whose pictures are shown.
  QString TemporaryFolder;
  QString SelectedFile;
  // The views remember here which item the panel shows.
  QString ShownItem;
  // Whether the panel shows the file of that path (as a change notification names it).
  bool ShowsFile(const QString& FileName) const;
  QString ItemPath() const { return itemPath_; }
  int FrontIndex() const { return pictures_[0].Index; }
  int BackIndex() const { return pictures_[1].Index; }

  QFrame* SummaryPanel;
  QLabel* SummaryCaption;
  QToolButton* SummaryPanelBtn;
  QFrame* ImagePanel;
  QLabel* FrontCoverImage;
  QLabel* BackCoverImage;
  QFrame* LabelsPanel;
  std::array<QLabel*, 9> Labels{};  // lbl1 .. lbl9
  QLineEdit* FilenameEdit;
  TKZRSpeedButton* RenameSpeedButton;
  QMenu* ImagePopupMenu;
  QAction* View1;
  QAction* Extract1;

  QLabel* lbl(int Number) const { return Labels[std::size_t(Number - 1)]; }

 signals:
  // The caption panel's button: the views toggle the panel through the main window.
  void SummaryPanelBtnClick();

 public slots:
  // Opens the picture of the image that was double-clicked (or whose menu was opened).
  void BackCoverImageDblClick(QLabel* Sender);
  void View1Click();
  void Extract1Click();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  int ImageSlot(const QLabel* Image) const { return Image == FrontCoverImage ? 0 : 1; }
  QLabel* ImageOf(int Slot) const { return Slot == 0 ? FrontCoverImage : BackCoverImage; }
  void ClearImage(int Slot);
  void ShowPicture(int Slot, const TSummaryPicture& Picture);
  // The picture of an image as the file holds it now; nullopt when it is gone.
  std::optional<TSummaryPicture> CurrentPicture(int Slot) const;

  QString itemPath_;
  std::array<TSummaryPicture, 2> pictures_;
  std::array<int, 2> types_{{-1, -1}};
  QLabel* menuImage_ = nullptr;  // the image the pop-up menu was opened on
};
