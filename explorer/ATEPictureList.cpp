/*
 * Lists a tag's attached pictures (APIC frames), each row backed by an image file on disk, and
 * lets the user add, edit, delete and extract them. Load writes the pictures out to a temporary
 * folder and remembers the frames as read. Write rebuilds the tag's pictures: an unchanged row
 * gets its remembered frame back, another is built from its texts and file. Row i and entry i of
 * PictureFiles belong together, so a change to one has to be made to the other. Load adds to the
 * rows present, so Clear or KeepCheckedRows comes before it.
 */
#include "explorer/ATEPictureList.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/VocabularyTables.h"
#include "explorer/APICToolBaseFormUnit.h"
#include "explorer/ATEActions.h"
#include "explorer/ATEListView.h"
#include "explorer/ATEPictureView.h"
#include "platform/private_folder.h"
#include "platform/dialogs.h"
#include "platform/xdg_folders.h"
#include "tags/MP3Object.h"
#include "tags/id32_attachedpicture.h"
#include "tags/id32_class.h"
#include "tags/id32_error.h"

namespace {

const QString kFilter = QStringLiteral(
    "All (*.png;*.gif;*.jpg;*.jpeg;*.bmp;*.ico)|*.png;*.gif;*.jpg;*.jpeg;*.bmp;*.ico|PNG Image (*.png)|*.png|"
    "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|GIF Image (*.gif)|*.gif|Bitmaps (*.bmp)|*.bmp|"
    "Icons (*.ico)|*.ico");
// The type preselected for a new picture, as an index into PictureTypes.
constexpr int kFrontCoverIndex = 3;

void ShowExtractError(const QString& Error) {
  platform::dialogs().MessageDlg(QStringLiteral("Error extracting attached picture.\r\nError: ") + Error,
                                 platform::MsgType::Error, platform::OK);
}

}  // namespace

TATEPictureList::TATEPictureList(std::function<QString()> TemporaryFolder, QWidget* Parent)
    : TATECheckListPanel(QStringLiteral("APIC"),
                         {QStringLiteral("Description"), QStringLiteral("Type"), QStringLiteral("Format")},
                         QStringLiteral("&Delete all pictures, ignore contents"), Parent),
      PictureTypes(TPictureFormats().Names()),
      lvAPIC(List),
      DeleteAllAPICCheckBox(DeleteAllCheckBox),
      temporaryFolder_(std::move(TemporaryFolder)) {
  View = new TATEPictureView(this);

  actAddAPIC = MakeATEAction(this, "actAddAPIC", QStringLiteral("Add"), QStringLiteral("Add attached picture"),
                             &TATEPictureList::actAddAPICExecute);
  actEditAPIC = MakeATEAction(this, "actEditAPIC", QStringLiteral("Edit"), QStringLiteral("Edit attached picture"),
                              &TATEPictureList::actEditAPICExecute);
  actDeleteAPIC = MakeATEAction(this, "actDeleteAPIC", QStringLiteral("Delete"),
                                QStringLiteral("Delete attached picture"), &TATEPictureList::actDeleteAPICExecute);
  actSaveAPIC = MakeATEAction(this, "actSaveAPIC", QStringLiteral("Extract"),
                              QStringLiteral("Extract attached picture"), &TATEPictureList::actSaveAPICExecute);
  ToolBar->addActions({actAddAPIC, actEditAPIC, actDeleteAPIC, actSaveAPIC});

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ToolBar);
  auto* row = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(lvAPIC, 1);
  left->addWidget(DeleteAllAPICCheckBox);
  row->addLayout(left, 1);
  row->addWidget(View, 1);
  layout->addLayout(row, 1);

  connect(lvAPIC, &QTreeWidget::itemDoubleClicked, this, &TATEPictureList::lvAPICDblClick);
  connect(lvAPIC, &QTreeWidget::itemSelectionChanged, this, &TATEPictureList::lvAPICSelectItem);
  // The clicked signal comes from the user's click and not from setChecked, so setting the box
  // from code is not reported as an edit.
  connect(DeleteAllAPICCheckBox, &QCheckBox::clicked, this, &TATEPictureList::DeleteAllAPICCheckBoxClick);
  // Sets the starting state by hand, as no selection signal has come yet. It uses the view and the
  // actions, so it has to follow their creation.
  lvAPICSelectItem();
}

TATEPictureList::~TATEPictureList() = default;

// ---- Rows

void TATEPictureList::Clear() {
  // Rows, file names and remembered frames go together; the extracted files stay on disk.
  lvAPIC->clear();
  PictureFiles.clear();
  loaded_.clear();
  unshown_.clear();
  View->HidePicture();
}

void TATEPictureList::KeepCheckedRows() {
  // Each index is taken out of PictureFiles as it comes, so the order matters: an index must still
  // be right after the removals before it, as with the highest first. The remembered frame goes
  // with its file, while checked rows keep theirs.
  for (int index : RemoveUncheckedRows(lvAPIC)) loaded_.remove(PictureFiles.takeAt(index));
  // The pictures without a row belonged to the file shown before.
  unshown_.clear();
  lvAPICSelectItem();
}

int TATEPictureList::SelectedRow() const { return ::SelectedRow(lvAPIC); }

// Description and type together identify a picture here; format and file are not compared.
bool TATEPictureList::HasRow(const QString& Description, const QString& TypeName) const {
  for (int i = 0; i < RowCount(); ++i) {
    const QStringList row = Row(i);
    if (row[0] == Description && row[1] == TypeName) return true;
  }
  return false;
}

// Appends to the list and to PictureFiles in one step, which keeps their indexes in line.
void TATEPictureList::AddRow(const QString& Description, const QString& TypeName, const QString& Format,
                             const QString& FileName) {
  AddCheckRow(lvAPIC, {Description, TypeName, Format}, false);
  PictureFiles << FileName;
}

// Does not emit Modified; a caller for whom this is an edit has to report it.
void TATEPictureList::AddPicture(const QString& Description, const QString& TypeName, const QString& FileName) {
  AddRow(Description, TypeName, TAPICToolBaseForm::GetPictureFormat(FileName), FileName);
}

// ---- Tag

void TATEPictureList::Load(TMP3Object& File) {
  // Never the working folder: without a setting the user's own temporary folder, private.
  QString folder = temporaryFolder_ ? temporaryFolder_() : QString();
  if (folder.isEmpty()) folder = platform::defaultTemporaryFolder();
  platform::makePrivateFolder(folder);
  unshown_.clear();
  unreadable_ = false;
  // Taken before the loop adds rows, so that two like pictures of this file are not mistaken for
  // one kept from another file.
  const int RowsBefore = RowCount();  // rows kept from the file shown before
  for (int i = 0; i < File.GetPictureCount(); ++i) {
    const auto* Frame = File.ID3v2Tag->ListItem<TAPICFrame>(QStringLiteral("APIC"), i);
    if (!Frame) continue;
    QByteArray Bytes;
    try {
      Bytes = Frame->PictureData();
    } catch (const EID32& Error) {
      // One such picture is enough to make Write leave the tag's pictures alone. The loop goes on
      // so that the others can still be shown.
      unreadable_ = true;
      ShowExtractError(Error.Message());
      continue;
    }
    // Copied from the frame itself, so that text encoding, MIME type and bytes can go back just as
    // they were read, which the row's three texts could not ensure.
    TStoredPicture Stored{Frame->TextEncoding, Frame->MIMEType, Frame->PictureType, Frame->Description,
                          std::move(Bytes), {}};
    const QString description = File.GetPictureDescription(i);
    const QString type = File.GetPictureTypeName(i);
    // A checked row of the file before stands for its picture here too.
    bool RowOfAnother = false;
    for (int r = 0; r < RowsBefore && !RowOfAnother; ++r)
      RowOfAnother = Row(r).value(0) == description && Row(r).value(1) == type;
    // The picture is not put into unshown_ either, so on Write the kept row takes its place.
    if (RowOfAnother) continue;
    // A picture that cannot be written out has no file to go back into the tag, and one
    // with the description and type of a row before it no row of its own: both are kept.
    const QString picture = HasRow(description, type)
                                ? QString()
                                : File.ExtractPicture(QDir(folder).filePath(QStringLiteral("picture")), i);
    // Of two pictures in the file with the same description and type, the first gets the row and
    // the second ends up here.
    if (picture.isEmpty()) {
      unshown_.push_back(std::move(Stored));
      continue;
    }
    AddRow(description, type, File.GetPictureExtension(i), picture);
    // Read back from the list, so that UnchangedPicture later compares texts from the same source.
    Stored.Shown = Row(RowCount() - 1);
    // The file name is the key because row indexes shift when a row above is deleted.
    loaded_.insert(picture, std::move(Stored));
  }
}

// Returns the remembered frame only if the row's file came from Load, its texts are still those
// first shown and the file still holds the same bytes. Otherwise, and also when the file cannot be
// opened, the result is null and Write builds the frame from the row. The pointer leads into
// loaded_, so it must not be kept across a change to it.
const TATEPictureList::TStoredPicture* TATEPictureList::UnchangedPicture(int Index) const {
  const auto Found = loaded_.constFind(PictureFiles.value(Index));
  if (Found == loaded_.constEnd() || Row(Index) != Found->Shown) return nullptr;
  // The bytes are compared because the file's content can change on disk while its name stays the
  // same.
  QFile File(PictureFiles.value(Index));
  if (!File.open(QIODevice::ReadOnly) || File.readAll() != Found->Data) return nullptr;
  return &*Found;
}

// Fills a frame that has to exist already; Write makes room with SetPictureCount first. If there
// is none at Index, nothing happens.
void TATEPictureList::PutStoredPicture(TMP3Object& Tag, int Index, const TStoredPicture& Picture) {
  auto* Frame = Tag.ID3v2Tag->ListItem<TAPICFrame>(QStringLiteral("APIC"), Index);
  if (!Frame) return;
  Frame->TextEncoding = Picture.TextEncoding;
  Frame->MIMEType = Picture.MIMEType;
  Frame->PictureType = Picture.PictureType;
  Frame->Description = Picture.Description;
  Frame->SetPictureData(Picture.Data);
  Frame->Present = true;
}

// Puts the rows first, in list order, and the pictures without a row after them. With 3 rows and 2
// such pictures the count is 5: the rows take indexes 0 to 2, the others 3 and 4.
void TATEPictureList::Write(TMP3Object& Tag) const {
  // A picture that Load could not read would be lost in the rebuilding, so the tag keeps its
  // pictures as they are, and changes made in the rows are not written.
  if (unreadable_) return;
  Tag.ClearPictures();
  // Comes after the clearing, so the tag ends up without pictures, whatever the rows hold.
  if (DeleteAll()) return;
  Tag.SetPictureCount(RowCount() + int(unshown_.size()));
  for (int i = 0; i < RowCount(); ++i) {
    if (const TStoredPicture* Stored = UnchangedPicture(i)) {
      PutStoredPicture(Tag, i, *Stored);
      continue;
    }
    const QStringList row = Row(i);
    // The placeholder shown for a picture without description is not written as one.
    const QString description = row[0] == NoDescriptionText() ? QString() : row[0];
    // The type is written as the position of its name in PictureTypes, so the order of that list
    // matters; a name not in it gives -1.
    Tag.SetPicture(i, description, int(PictureTypes.indexOf(row[1])), row[2], PictureFiles.value(i));
  }
  for (size_t k = 0; k < unshown_.size(); ++k) PutStoredPicture(Tag, RowCount() + int(k), unshown_[k]);
}

// ---- Actions

void TATEPictureList::actAddAPICExecute() {
  TAPICToolBaseForm dialog(window());
  dialog.OpenDialogFilter = kFilter;
  dialog.SetPictureTypes(PictureTypes, kFrontCoverIndex);
  dialog.ToolNameLabel->setText(QStringLiteral("Add Attached Picture"));
  if (dialog.exec() != QDialog::Accepted) return;
  QString description = dialog.DescriptionText();
  // The number is the row count before the new row is added: with two rows present the third
  // becomes "No Description 2".
  if (description.isEmpty()) description = QStringLiteral("No Description ") + QString::number(RowCount());
  AddRow(description, dialog.PictureTypeText(), dialog.GetPictureFormat(), dialog.FileName());
  emit Modified();
}

void TATEPictureList::actEditAPICExecute() {
  const int index = SelectedRow();
  if (index < 0) return;
  const QStringList row = Row(index);
  TAPICToolBaseForm dialog(window());
  dialog.OpenDialogFilter = kFilter;
  // The row's type is selected by its name below, so no front cover default is passed.
  dialog.SetPictureTypes(PictureTypes, -1);
  dialog.edtDescription->setText(row[0]);
  dialog.SelectPictureType(row[1]);
  dialog.LoadPictureFile(PictureFiles.value(index));
  dialog.ToolNameLabel->setText(QStringLiteral("Editing Attached Picture"));
  if (dialog.exec() != QDialog::Accepted) return;
  QString description = dialog.DescriptionText();
  if (description.isEmpty()) description = QStringLiteral("No Description ") + QString::number(index);
  // If the dialog gives back the same texts and file, UnchangedPicture still matches and the
  // original frame is written; any difference makes Write build a new one.
  SetRowTexts(lvAPIC, index, {description, dialog.PictureTypeText(), dialog.GetPictureFormat()});
  PictureFiles[index] = dialog.FileName();
  // The selection stays on the same row, so no signal would refresh the view with the new file.
  lvAPICSelectItem();
  emit Modified();
}

void TATEPictureList::actDeleteAPICExecute() {
  const int index = SelectedRow();
  if (index < 0) return;
  RemoveRow(lvAPIC, index);
  PictureFiles.removeAt(index);
  // Called again once both lists have shrunk: a selection signal sent during RemoveRow would find
  // PictureFiles still holding the deleted entry.
  lvAPICSelectItem();
  emit Modified();
}

// Copies the row's file, not the frame in the tag, so a picture that was just added can be
// extracted too.
void TATEPictureList::actSaveAPICExecute() {
  const int index = SelectedRow();
  if (index < 0) return;
  const QString source = PictureFiles.value(index);
  const QString format = QFileInfo(source).suffix();
  // Goes into the dialog as the suggested name and is then used as the chosen target.
  QString target = QFileInfo(source).fileName();
  if (!platform::dialogs().SaveFileName(QStringLiteral("Extract attached picture"), format,
                                        format.toUpper() + QStringLiteral(" Image (*.") + format +
                                            QStringLiteral(")|*.") + format,
                                        target))
    return;
  // QFile::copy does not overwrite, so this case gets a clear message of its own.
  if (QFileInfo::exists(target)) {
    ShowExtractError(QStringLiteral("The file \"%1\" already exists.").arg(target));
    return;
  }
  QFile file(source);
  if (!file.copy(target)) ShowExtractError(file.errorString());
}

// Goes by the selection, not by the item that was clicked.
void TATEPictureList::lvAPICDblClick() {
  if (SelectedRow() >= 0)
    actEditAPICExecute();
  else
    actAddAPICExecute();
}

// Brings the buttons and the view in line with the selection. Besides the signal, methods that
// change rows call it directly, after PictureFiles is up to date.
void TATEPictureList::lvAPICSelectItem() {
  const int index = SelectedRow();
  for (QAction* action : {actEditAPIC, actDeleteAPIC, actSaveAPIC}) action->setEnabled(index >= 0);
  if (index >= 0)
    View->ShowPicture(PictureFiles.value(index));
  else
    View->HidePicture();
}

// The box decides whether Write puts any picture into the tag, so a click on it counts as an edit
// although no row changes.
void TATEPictureList::DeleteAllAPICCheckBoxClick() { emit Modified(); }
