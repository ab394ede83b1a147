/*
 * Builds the summary panel and switches it between no selection, one item and several items. The
 * Show methods choose which of the nine lines and rename controls are visible, and the texts of
 * the remaining lines are set separately. Pictures take their own path: LoadCoverPictures reads
 * SelectedFile and fills the two image slots, while viewing and extracting read the file again
 * through CurrentPicture. SelectedFile must therefore be set before the pictures are loaded and
 * keep naming that file as long as they are shown.
 */
#include "core/SummaryFrameUnit.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/KZRElidedLabel.h"
#include "controls/KZRSpeedButton.h"
#include "core/ShellOpen.h"
#include "core/VocabularyTables.h"
#include "platform/dialogs.h"
#include "tags/MP3Object.h"
#include "tags/LibraryHelpers.h"

namespace {

const QString kNoPicture = QStringLiteral("No Picture Loaded");
const QString kNoItemsSelected = QStringLiteral("No Items Selected");

QLabel* makeImage(QWidget* Parent, const char* Name) {
  auto* Image = new QLabel(Parent);
  Image->setObjectName(QLatin1String(Name));
  Image->setFixedSize(TSummaryFrame::ImageSize, TSummaryFrame::ImageSize);
  // The pixmap is stretched to the fixed square, so a cover that is not square appears distorted
  // to fit.
  Image->setScaledContents(true);
  Image->setAlignment(Qt::AlignCenter);
  return Image;
}

// A description fit to offer as a file name: no folder separators.
QString fileNameOf(const QString& Description) {
  QString Name = Description.trimmed().isEmpty() ? QStringLiteral("No description") : Description.trimmed();
  Name.replace(QLatin1Char('/'), QLatin1Char('_'));
  return Name;
}

}  // namespace

TSummaryFrame::TSummaryFrame(QWidget* AOwner) : QFrame(AOwner) {
  setObjectName(QStringLiteral("SummaryFrame"));
  auto* Outer = new QVBoxLayout(this);
  Outer->setContentsMargins(0, 0, 0, 0);
  SummaryPanel = new QFrame(this);
  SummaryPanel->setObjectName(QStringLiteral("SummaryPanel"));
  SummaryPanel->setFixedHeight(PanelHeight);
  SummaryPanel->setFrameShape(QFrame::StyledPanel);
  Outer->addWidget(SummaryPanel);

  auto* PanelLayout = new QVBoxLayout(SummaryPanel);
  PanelLayout->setContentsMargins(2, 1, 2, 2);
  PanelLayout->setSpacing(1);
  auto* CaptionRow = new QHBoxLayout;
  SummaryCaption = new QLabel(QStringLiteral("Summary"), SummaryPanel);
  SummaryCaption->setObjectName(QStringLiteral("SummaryCaption"));
  QFont Bold = SummaryCaption->font();
  Bold.setBold(true);
  SummaryCaption->setFont(Bold);
  SummaryPanelBtn = new QToolButton(SummaryPanel);
  SummaryPanelBtn->setObjectName(QStringLiteral("SummaryPanelBtn"));
  SummaryPanelBtn->setText(QStringLiteral("x"));
  SummaryPanelBtn->setAutoRaise(true);
  SummaryPanelBtn->setToolTip(QStringLiteral("Hide the summary"));
  CaptionRow->addWidget(SummaryCaption, 1);
  CaptionRow->addWidget(SummaryPanelBtn);
  PanelLayout->addLayout(CaptionRow);
  connect(SummaryPanelBtn, &QToolButton::clicked, this, &TSummaryFrame::SummaryPanelBtnClick);

  auto* Body = new QHBoxLayout;
  Body->setContentsMargins(0, 0, 0, 0);
  PanelLayout->addLayout(Body, 1);
  LabelsPanel = new QFrame(SummaryPanel);
  LabelsPanel->setObjectName(QStringLiteral("LabelsPanel"));
  Body->addWidget(LabelsPanel, 1);
  ImagePanel = new QFrame(SummaryPanel);
  ImagePanel->setObjectName(QStringLiteral("ImagePanel"));
  ImagePanel->setFixedWidth(211);
  Body->addWidget(ImagePanel);

  auto* Images = new QHBoxLayout(ImagePanel);
  Images->setContentsMargins(3, 0, 3, 0);
  FrontCoverImage = makeImage(ImagePanel, "FrontCoverImage");
  BackCoverImage = makeImage(ImagePanel, "BackCoverImage");
  Images->addWidget(FrontCoverImage);
  Images->addWidget(BackCoverImage);
  for (QLabel* Image : {FrontCoverImage, BackCoverImage}) {
    // QLabel has no signal for a double click, so eventFilter catches it for both images.
    Image->installEventFilter(this);
    // The signal arrives only while the image's context menu policy is CustomContextMenu, which
    // ShowPicture sets and ClearImage takes back. ImagePopupMenu is created further down, but it
    // is used only when the signal fires.
    connect(Image, &QWidget::customContextMenuRequested, this, [this, Image](const QPoint& At) {
      // Both images share one menu, and its actions do not tell which image was clicked, so the
      // image is remembered for View1Click and Extract1Click.
      menuImage_ = Image;
      ImagePopupMenu->popup(Image->mapToGlobal(At));
    });
  }

  ImagePopupMenu = new QMenu(this);
  ImagePopupMenu->setObjectName(QStringLiteral("ImagePopupMenu"));
  View1 = ImagePopupMenu->addAction(QStringLiteral("&View with associated application"));
  View1->setObjectName(QStringLiteral("View1"));
  Extract1 = ImagePopupMenu->addAction(QStringLiteral("&Extract"));
  Extract1->setObjectName(QStringLiteral("Extract1"));
  connect(View1, &QAction::triggered, this, &TSummaryFrame::View1Click);
  connect(Extract1, &QAction::triggered, this, &TSummaryFrame::Extract1Click);

  auto* Grid = new QGridLayout(LabelsPanel);
  Grid->setContentsMargins(2, 0, 2, 0);
  Grid->setVerticalSpacing(0);
  // Labels 1 to 8 fill two columns of four rows below the first line, each two grid columns wide.
  // I = 4 lands in row 4, column 0, and I = 5 in row 1, column 2.
  for (int I = 0; I < 9; ++I) {
    // The file's details never widen the window: a long one shows shortened. The first line
    // also names the file name's field, with its access key, and stays a plain label.
    auto* Label = I == 0 ? new QLabel(LabelsPanel) : new TKZRElidedLabel(QString(), LabelsPanel);
    // The names count from 1 while the array counts from 0: Labels[0] is "lbl1".
    Label->setObjectName(QStringLiteral("lbl%1").arg(I + 1));
    // File details and tag texts are shown literally, even when they look like markup.
    Label->setTextFormat(Qt::PlainText);
    Labels[std::size_t(I)] = Label;
    // The first line shares its row with the file name and the rename button; the others
    // make two columns.
    if (I == 0)
      Grid->addWidget(Label, 0, 0);
    else
      Grid->addWidget(Label, 1 + (I - 1) % 4, (I - 1) / 4 * 2, 1, 2);
  }
  FilenameEdit = new QLineEdit(LabelsPanel);
  FilenameEdit->setObjectName(QStringLiteral("FilenameEdit"));
  // Lets eventFilter turn the Return key into a rename.
  FilenameEdit->installEventFilter(this);
  RenameSpeedButton = new TKZRSpeedButton(LabelsPanel);
  RenameSpeedButton->setObjectName(QStringLiteral("RenameSpeedButton"));
  RenameSpeedButton->SetCaption(QStringLiteral("Rename"));
  RenameSpeedButton->setToolTip(QStringLiteral("Rename"));
  // As wide as its caption in a narrow window too, as the side pane's buttons are.
  RenameSpeedButton->setMinimumWidth(
      RenameSpeedButton->fontMetrics().horizontalAdvance(RenameSpeedButton->Caption()) + 16);
  Grid->addWidget(FilenameEdit, 0, 1, 1, 2);
  Grid->addWidget(RenameSpeedButton, 0, 3);
  Grid->setColumnStretch(1, 1);
  Grid->setColumnStretch(3, 1);

  lbl(1)->setText(kNoItemsSelected);
  for (int I = 2; I <= 9; ++I) lbl(I)->hide();
  FilenameEdit->hide();
  RenameSpeedButton->hide();
  // Needs both images, so it comes after they are built; it gives them their grey picture, hint
  // and menu policy.
  ClearPictures();
}

TSummaryFrame::~TSummaryFrame() = default;

// Resets the stored picture together with the display, so the slot no longer refers to the picture
// shown before. Without a context menu, View and Extract cannot be reached from an empty image.
void TSummaryFrame::ClearImage(int Slot) {
  pictures_[std::size_t(Slot)] = TSummaryPicture{};
  QLabel* Image = ImageOf(Slot);
  QPixmap Grey(ImageSize, ImageSize);
  Grey.fill(QColor(128, 128, 128));
  Image->setPixmap(Grey);
  Image->setCursor(Qt::ArrowCursor);
  Image->setToolTip(kNoPicture);
  Image->setContextMenuPolicy(Qt::NoContextMenu);
}

void TSummaryFrame::ClearPictures() {
  ClearImage(0);
  ClearImage(1);
}

// Changes only the text lines and the rename controls; the covers stay until ClearPictures or
// LoadCoverPictures is called.
void TSummaryFrame::ShowNoSelection() {
  lbl(1)->setText(kNoItemsSelected);
  lbl(1)->setBuddy(nullptr);
  lbl(1)->show();
  for (int I = 2; I <= 9; ++I) lbl(I)->hide();
  FilenameEdit->clear();
  HideRename();
}

// Shows all nine lines for one item, and the rename controls only for a file. The edit field gets
// the name less its last four characters, so "song.mp3" gives "song"; the bound on the count keeps
// a name of fewer than four characters from being cut by more than it has.
void TSummaryFrame::ShowItem(const QString& Folder, const QString& Text, bool IsFile) {
  for (QLabel* Label : Labels) Label->show();
  if (IsFile) {
    // Adds a slash only where one is lacking: "/music" and "/music/" both give "/music/song.mp3"
    // for "song.mp3".
    itemPath_ = (Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/')) + Text;
    lbl(1)->setTextFormat(Qt::AutoText);
    // Its access key is neither the File menu's nor one of the quick tag editor's, which
    // stands beside it.
    lbl(1)->setText(QStringLiteral("Filena&me"));
    // The buddy makes the label's access key move the focus to the edit field. The other layouts
    // take it away, since the field is hidden there.
    lbl(1)->setBuddy(FilenameEdit);
    // The name without its extension (the dot and three letters).
    FilenameEdit->setText(QFileInfo(Text).fileName().chopped(std::min<qsizetype>(4, QFileInfo(Text).fileName().size())));
    FilenameEdit->show();
    RenameSpeedButton->show();
  } else {
    itemPath_.clear();
    lbl(1)->setBuddy(nullptr);
    // The file branch leaves this label on AutoText, so plain text has to be restored before a
    // name from outside is shown in it.
    lbl(1)->setTextFormat(Qt::PlainText);
    lbl(1)->setText(Text);
    HideRename();
  }
}

void TSummaryFrame::ShowMultipleItems() {
  for (int I = 1; I <= 9; ++I) lbl(I)->setVisible(I <= 5);
  lbl(1)->setBuddy(nullptr);
  lbl(1)->setTextFormat(Qt::PlainText);
  FilenameEdit->clear();
  HideRename();
}

void TSummaryFrame::ShowDetailsLayout() { ShowMultipleItems(); }

// Writes the first line, which ShowItem and ShowNoSelection also write, so it belongs after the
// call that chooses the layout.
void TSummaryFrame::SetSelectedCount(int Count) {
  lbl(1)->setText(QStringLiteral("%1 Selected").arg(CountText(Count, QStringLiteral("Item"))));
}

void TSummaryFrame::SetTagState(quint8 Mask) { lbl(3)->setText(QStringLiteral("Tags: ") + NameAt(TagKindNames, Mask)); }

void TSummaryFrame::HideRename() {
  FilenameEdit->hide();
  RenameSpeedButton->hide();
}

// Fills one slot from a picture record. Bytes that cannot be decoded leave the slot cleared. A
// record without bytes gives a blank image that still has its hint and menu.
void TSummaryFrame::ShowPicture(int Slot, const TSummaryPicture& Picture) {
  QLabel* Image = ImageOf(Slot);
  if (!Picture.Data.isEmpty()) {
    QPixmap Pixmap;
    if (!Pixmap.loadFromData(Picture.Data)) {
      // Bytes of no format we can show: the image stays grey rather than showing another
      // file's picture.
      ClearImage(Slot);
      return;
    }
    Image->setPixmap(Pixmap);
  } else {
    Image->clear();
  }
  static const QStringList Known{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("gif"),
                                 QStringLiteral("ico")};
  const QString Hint = Known.contains(Picture.Extension) ? QStringLiteral("%1 (Double click to view in associated program)")
                                                         : QStringLiteral("%1 (Doubleclick to view in associated program)");
  Image->setToolTip(Hint.arg(Picture.Description.isEmpty() ? QStringLiteral("No description") : Picture.Description));
  Image->setCursor(Qt::PointingHandCursor);
  Image->setContextMenuPolicy(Qt::CustomContextMenu);
  // Stored last, so a picture that failed to decode is not kept as the shown one; CurrentPicture
  // compares against this record.
  pictures_[std::size_t(Slot)] = Picture;
}

// cleanPath works on the text alone, so "/music/./song.mp3" matches "/music/song.mp3" without a
// look at the disk. Empty names are ruled out first, because two of them would compare equal.
bool TSummaryFrame::ShowsFile(const QString& FileName) const {
  return !ShownItem.isEmpty() && !FileName.isEmpty() && QDir::cleanPath(ShownItem) == QDir::cleanPath(FileName);
}

void TSummaryFrame::LoadCoverPictures(quint8 FrontType, quint8 BackType) {
  // Every load starts from grey: a picture type this file lacks never shows the picture of
  // the file shown before.
  ClearPictures();
  // Kept by slot, front in 0 and back in 1, because CurrentPicture must search for the same types
  // when it reads the file again.
  types_ = {FrontType, BackType};
  TMP3Object Object;
  // With no file selected or no readable tag, both images stay grey.
  if (SelectedFile.isEmpty() || !LoadPictureTag(Object, SelectedFile)) return;
  for (int Slot = 0; Slot < 2; ++Slot)
    if (const auto Picture = FindSummaryPicture(Object, types_[std::size_t(Slot)])) ShowPicture(Slot, *Picture);
}

// Returns the picture of a slot as the file holds it now, or nothing if the slot is empty or the
// file no longer fits what is shown.
std::optional<TSummaryPicture> TSummaryFrame::CurrentPicture(int Slot) const {
  const TSummaryPicture& Shown = pictures_[std::size_t(Slot)];
  if (Shown.Index < 0) return std::nullopt;
  // Read again: the file may have been changed since the picture was shown.
  TMP3Object Object;
  if (!LoadPictureTag(Object, SelectedFile)) return std::nullopt;
  auto Picture = FindSummaryPicture(Object, types_[std::size_t(Slot)]);
  // A changed index means that the tag was rearranged: if the shown picture had index 2 and the
  // search now finds 1, nothing is returned rather than a different picture. Only the index is
  // compared, so new bytes at the same index are accepted.
  if (!Picture || Picture->Index != Shown.Index) return std::nullopt;
  return Picture;
}

// Serves both images, whatever its name says; Sender decides the slot. The picture is written to a
// temporary file because the associated program needs a path, and that file is left in place for
// it.
void TSummaryFrame::BackCoverImageDblClick(QLabel* Sender) {
  const int Slot = ImageSlot(Sender);
  const auto Picture = CurrentPicture(Slot);
  if (!Picture) return;
  // QDir::tempPath() has no slash at its end, so one is added; TemporaryFolder is used as it
  // stands.
  const QString Folder = TemporaryFolder.isEmpty() ? QDir::tempPath() + QLatin1Char('/') : TemporaryFolder;
  const QString Path = WriteTemporaryPicture(Folder, *Picture);
  if (Path.isEmpty()) {
    platform::dialogs().ShowMessage(QStringLiteral("Error extracting attached picture.\r\nError: %1")
                                        .arg(QStringLiteral("The folder %1 cannot be written.").arg(Folder)));
    return;
  }
  ShellOpen(Path);
}

void TSummaryFrame::View1Click() {
  // The pointer is null until a picture menu has been opened for the first time.
  if (menuImage_) BackCoverImageDblClick(menuImage_);
}

void TSummaryFrame::Extract1Click() {
  if (!menuImage_) return;
  const auto Picture = CurrentPicture(ImageSlot(menuImage_));
  if (!Picture) return;
  const QString Ext = Picture->Extension;
  // FileName goes into the dialog as the suggestion and is the path written afterwards. A blank
  // description with the extension "jpg" suggests "No description.jpg" under the filter "jpg
  // files|*.jpg".
  QString FileName = fileNameOf(Picture->Description) + QLatin1Char('.') + Ext;
  if (!platform::dialogs().SaveFileName(QStringLiteral("Extract"), Ext, Ext + QStringLiteral(" files|*.") + Ext,
                                        FileName))
    return;
  // The bytes as stored: the picture keeps its own format and quality.
  QString Error;
  if (!SavePictureFile(FileName, Picture->Data, &Error))
    platform::dialogs().ShowMessage(QStringLiteral("Error extracting attached picture.\r\nError: %1").arg(Error));
}

bool TSummaryFrame::eventFilter(QObject* Watched, QEvent* Event) {
  if ((Watched == FrontCoverImage || Watched == BackCoverImage) && Event->type() == QEvent::MouseButtonDblClick) {
    // The comparison above has established that Watched is one of the two labels, so the cast
    // holds.
    BackCoverImageDblClick(static_cast<QLabel*>(Watched));
    return true;
  }
  if (Watched == FilenameEdit && Event->type() == QEvent::KeyPress) {
    const int Key = static_cast<QKeyEvent*>(Event)->key();
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
      RenameSpeedButton->Click();
      // The key is consumed here, so it does not travel on to the edit field or to a default
      // button of the window.
      return true;
    }
  }
  return QFrame::eventFilter(Watched, Event);
}
