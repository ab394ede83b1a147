/*
 * Lets the user pick a picture file and describe it, and hands the choice back through getters.
 * The file name box is the central state: the preview, the format, the bytes and the external
 * editor all start from its text. LoadPictureFile sets that name, decodes the picture into
 * preview_ and decides whether OK can be pressed. ShowPreview then fits preview_ to the label,
 * again after each resize, without reading the file anew.
 */
#include "explorer/APICToolBaseFormUnit.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "controls/KZRSpeedButton.h"
#include "core/ShellOpen.h"
#include "explorer/FieldDialogButtons.h"
#include "platform/dialogs.h"
#include "tags/LibraryHelpers.h"

TAPICToolBaseForm* APICToolBaseForm = nullptr;

TAPICToolBaseForm::TAPICToolBaseForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  setObjectName(QStringLiteral("APICToolBaseForm"));
  setWindowTitle(QString());

  auto* content = new QWidget(this);
  auto* grid = new QGridLayout(content);
  auto* typeLabel = new QLabel(QStringLiteral("&Picture Type"), content);
  cmbPictureType = new QComboBox(content);
  cmbPictureType->setObjectName(QStringLiteral("cmbPictureType"));
  typeLabel->setBuddy(cmbPictureType);
  auto* descriptionLabel = new QLabel(QStringLiteral("&Description"), content);
  edtDescription = new QLineEdit(content);
  edtDescription->setObjectName(QStringLiteral("edtDescription"));
  descriptionLabel->setBuddy(edtDescription);
  auto* fileLabel = new QLabel(QStringLiteral("&Filename"), content);
  edtFileName = new QLineEdit(content);
  edtFileName->setObjectName(QStringLiteral("edtFileName"));
  // The name changes only through LoadPictureFile, so that the preview and the OK button keep step
  // with it.
  edtFileName->setReadOnly(true);
  fileLabel->setBuddy(edtFileName);
  SpeedButton1 = new TKZRSpeedButton(content);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->SetCaption(QStringLiteral("..."));
  SpeedButton1->setFixedSize(22, 22);
  auto* previewPanel = new QFrame(content);
  previewPanel->setObjectName(QStringLiteral("pnlPreview"));
  previewPanel->setFrameShape(QFrame::StyledPanel);
  previewPanel->setFrameShadow(QFrame::Sunken);
  auto* previewLayout = new QVBoxLayout(previewPanel);
  previewLayout->setContentsMargins(1, 1, 1, 1);
  imgPreview = new QLabel(previewPanel);
  imgPreview->setObjectName(QStringLiteral("imgPreview"));
  imgPreview->setAlignment(Qt::AlignCenter);
  imgPreview->setMinimumSize(160, 160);
  // With the size hint ignored, a large pixmap cannot push the layout wider; the label takes the
  // room it is given and ShowPreview scales to that.
  imgPreview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  previewLayout->addWidget(imgPreview);
  grid->addWidget(typeLabel, 0, 0);
  grid->addWidget(cmbPictureType, 0, 1, 1, 2);
  grid->addWidget(descriptionLabel, 1, 0);
  grid->addWidget(edtDescription, 1, 1, 1, 2);
  grid->addWidget(fileLabel, 2, 0);
  grid->addWidget(edtFileName, 2, 1);
  grid->addWidget(SpeedButton1, 2, 2);
  grid->addWidget(previewPanel, 3, 0, 1, 3);
  grid->setRowStretch(3, 1);
  AddToolContent(content);

  ToolButton4 = AddBottomAction(this, QStringLiteral("ToolButton4"), QStringLiteral("Edit"),
                                QStringLiteral("Edit picture with the associated program"));
  ToolButton3 = AddBottomAction(this, QStringLiteral("ToolButton3"), QStringLiteral("Refresh"), QStringLiteral("Refresh"));
  const TToolButtons buttons = AddFieldDialogButtons(this, QStringLiteral("btnOK"));
  btnOK = buttons.OK;
  CancelButton = buttons.Cancel;
  // Nothing to hand back until a picture file is chosen.
  btnOK->setEnabled(false);

  connect(SpeedButton1, &TKZRSpeedButton::OnClick, this, &TAPICToolBaseForm::SpeedButton1Click);
  connect(ToolButton4, &QAction::triggered, this, &TAPICToolBaseForm::ToolButton4Click);
  connect(ToolButton3, &QAction::triggered, this, &TAPICToolBaseForm::ToolButton3Click);

  // Only the first dialog alive registers itself; a second one leaves the pointer alone, and the
  // destructor clears it only for the dialog it points to.
  if (!APICToolBaseForm) APICToolBaseForm = this;
}

TAPICToolBaseForm::~TAPICToolBaseForm() {
  if (APICToolBaseForm == this) APICToolBaseForm = nullptr;
}

void TAPICToolBaseForm::SetPictureTypes(const QStringList& Names, int Index) {
  cmbPictureType->clear();
  cmbPictureType->addItems(Names);
  // An index outside Names becomes -1, which shows no selection and makes PictureTypeText return
  // an empty text.
  cmbPictureType->setCurrentIndex(Index >= 0 && Index < Names.size() ? Index : -1);
}

void TAPICToolBaseForm::SelectPictureType(const QString& Name) {
  // MatchFixedString compares the whole name without regard to letter case, and findText gives -1
  // for a name that is not in the list.
  cmbPictureType->setCurrentIndex(cmbPictureType->findText(Name, Qt::MatchFixedString));
}

void TAPICToolBaseForm::LoadPictureFile(const QString& FileName) {
  edtFileName->setText(FileName);
  LoadPreview();
  // OK depends on the name alone, not on the preview: a file that cannot be decoded can still be
  // chosen, while an empty name disables OK again.
  btnOK->setEnabled(!FileName.isEmpty());
}

// Goes by the extension only, unlike the preview, which looks at the content; a PNG file named
// "a.jpg" gives "jpg" here.
QString TAPICToolBaseForm::GetPictureFormat(const QString& FileName) {
  const QString extension = UpperExtension(FileName);
  if (extension == QLatin1String(".JPG") || extension == QLatin1String(".JPEG")) return QStringLiteral("jpg");
  if (extension == QLatin1String(".BMP")) return QStringLiteral("bmp");
  if (extension == QLatin1String(".GIF")) return QStringLiteral("gif");
  if (extension == QLatin1String(".PNG")) return QStringLiteral("png");
  if (extension == QLatin1String(".ICO")) return QStringLiteral("ico");
  return {};
}

QString TAPICToolBaseForm::GetPictureFormat() const { return GetPictureFormat(edtFileName->text()); }

QString TAPICToolBaseForm::PictureTypeText() const {
  return cmbPictureType->currentIndex() < 0 ? QString() : cmbPictureType->currentText();
}

QString TAPICToolBaseForm::DescriptionText() const { return edtDescription->text(); }

QString TAPICToolBaseForm::FileName() const { return edtFileName->text(); }

// Reads the disk at the time of the call, so changes saved by another program after the preview
// was loaded are included. An existing file of zero bytes gives an empty array, which is different
// from the nullopt of an unreadable one.
std::optional<QByteArray> TAPICToolBaseForm::PictureData() const {
  QFile file(edtFileName->text());
  if (edtFileName->text().isEmpty() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  return bytes;
}

void TAPICToolBaseForm::SpeedButton1Click() {
  // The chooser gets the present name to start from and writes the new one to the same variable;
  // when it returns false, the dialog keeps its old picture.
  QString fileName = edtFileName->text();
  if (!platform::dialogs().OpenFileName(QStringLiteral("Select a picture"), OpenDialogFilter, fileName)) return;
  LoadPictureFile(fileName);
}

// The preview is not reloaded after the external program was started; the Refresh button does
// that.
void TAPICToolBaseForm::ToolButton4Click() {
  if (!edtFileName->text().isEmpty()) ShellOpen(edtFileName->text());
}

void TAPICToolBaseForm::ToolButton3Click() { LoadPreview(); }

void TAPICToolBaseForm::resizeEvent(QResizeEvent* event) {
  TToolBaseForm::resizeEvent(event);
  ShowPreview();
}

void TAPICToolBaseForm::LoadPreview() {
  // The reader decides the format by the bytes, so a picture under the wrong extension
  // still shows; a file it cannot decode leaves the preview empty.
  QImageReader reader(edtFileName->text());
  reader.setDecideFormatFromContent(true);
  // Applies the orientation stored in the picture, so that a photo taken sideways shows upright.
  reader.setAutoTransform(true);
  // A failed read gives a null image, which replaces the previous picture and makes HasPreview
  // false.
  preview_ = edtFileName->text().isEmpty() ? QImage() : reader.read();
  ShowPreview();
}

void TAPICToolBaseForm::ShowPreview() {
  if (preview_.isNull()) {
    imgPreview->clear();
    return;
  }
  const QSize room = imgPreview->size();
  // Pictures are only ever scaled down: 1600 x 1200 in a label of 160 x 160 becomes 160 x 120,
  // while 100 x 80 is shown as it is. Scaling starts from the full preview_ each time, so repeated
  // resizing loses no quality.
  const bool fits = preview_.width() <= room.width() && preview_.height() <= room.height();
  imgPreview->setPixmap(QPixmap::fromImage(
      fits ? preview_ : preview_.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}
