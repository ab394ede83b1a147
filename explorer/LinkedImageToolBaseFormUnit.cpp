/*
 * Builds the dialog that edits a linked image's description, time stamp and picture path, and
 * converts that path between absolute and relative to the audio file's folder. Browsing and
 * ticking the check box both read AudioFileName at that moment, so it has to be set before either
 * is used. Any change to the description or picture text passes through ChangeHandler, which
 * decides whether OK can be pressed.
 */
#include "explorer/LinkedImageToolBaseFormUnit.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "controls/KZRSpeedButton.h"
#include "core/FirstInstance.h"
#include "platform/dialogs.h"

namespace {

QString audioFolder(const QString& AudioFileName) { return QFileInfo(AudioFileName).absolutePath(); }
}  // namespace

TLinkedImageToolBaseForm::TLinkedImageToolBaseForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  setObjectName(QStringLiteral("LinkedImageToolBaseForm"));
  setWindowTitle(QStringLiteral("Linked Image"));
  ToolNameLabel->setText(QStringLiteral("Add/Edit linked image properties"));

  auto* Content = new QWidget(this);
  auto* Grid = new QGridLayout(Content);
  // The buddy link makes the caption's "&" shortcut move the focus to the edit field.
  auto addRow = [&](int Row, const QString& Caption, const QString& Name) {
    auto* Label = new QLabel(Caption, Content);
    auto* Edit = new QLineEdit(Content);
    Edit->setObjectName(Name);
    Label->setBuddy(Edit);
    Grid->addWidget(Label, Row, 0);
    Grid->addWidget(Edit, Row, 1);
    return Edit;
  };
  ComboDescription = addRow(0, QStringLiteral("&Description"), QStringLiteral("ComboDescription"));
  maskeditTimeStamp = addRow(1, QStringLiteral("&Time Stamp"), QStringLiteral("maskeditTimeStamp"));
  // Minutes and seconds; an untouched stamp reads "00:00", which stores no time stamp.
  maskeditTimeStamp->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,2}:\\d{0,2}")), maskeditTimeStamp));
  // Either side of the colon may hold no digit, one or two, so ":" and "5:30" are accepted too,
  // and whoever reads the field must expect short parts.
  maskeditTimeStamp->setText(QStringLiteral("00:00"));
  editPicture = addRow(2, QStringLiteral("&Picture"), QStringLiteral("editPicture"));
  SpeedButton1 = new TKZRSpeedButton(Content);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->SetCaption(QStringLiteral("..."));
  SpeedButton1->setFixedSize(22, 22);
  Grid->addWidget(SpeedButton1, 2, 2);
  RelativePathCheckBox = new QCheckBox(QStringLiteral("&Use Relative Paths"), Content);
  RelativePathCheckBox->setObjectName(QStringLiteral("RelativePathCheckBox"));
  Grid->addWidget(RelativePathCheckBox, 3, 1);
  AddToolContent(Content);

  // A replaceable function, so the picture can come from something other than the platform dialog;
  // it returns false when nothing was chosen.
  ChoosePicture = [this](QString& FileName) {
    return platform::dialogs().OpenFileName(QStringLiteral("Add Lyrics 3 attached picture"),
                                            QStringLiteral("Pictures|*.jpg;*.jpeg;*.png;*.gif;*.bmp|All Files|*.*"),
                                            FileName);
  };

  OKButton = AddBottomButton(QStringLiteral("OKButton"), QStringLiteral("OK"));
  OKButton->setDefault(true);
  Button2 = AddBottomButton(QStringLiteral("Button2"), QStringLiteral("Cancel"));
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  connect(ComboDescription, &QLineEdit::textChanged, this, &TLinkedImageToolBaseForm::ChangeHandler);
  connect(editPicture, &QLineEdit::textChanged, this, &TLinkedImageToolBaseForm::ChangeHandler);
  connect(SpeedButton1, &TKZRSpeedButton::OnClick, this, &TLinkedImageToolBaseForm::SpeedButton1Click);
  // Qt emits clicked only for a user's action, not for setChecked, so presetting the box from code
  // leaves the path text alone.
  connect(RelativePathCheckBox, &QCheckBox::clicked, this, &TLinkedImageToolBaseForm::RelativePathCheckBoxClick);
  // Both fields are still empty, so this starts the dialog with OK disabled; the button must exist
  // by now.
  ChangeHandler();

  TFirstInstance<TLinkedImageToolBaseForm>::Register(this);
}

TLinkedImageToolBaseForm::~TLinkedImageToolBaseForm() {
  TFirstInstance<TLinkedImageToolBaseForm>::Unregister(this);
}

TLinkedImageToolBaseForm* TLinkedImageToolBaseForm::Instance() { return TFirstInstance<TLinkedImageToolBaseForm>::Get(); }

// With audio file "/music/a/song.mp3", the picture "/music/art/c.jpg" becomes "../art/c.jpg". A
// path that is already relative comes back unchanged, so converting twice does no harm.
QString TLinkedImageToolBaseForm::RelativePicturePath(const QString& AudioFileName, const QString& Picture) {
  if (QDir::isRelativePath(Picture)) return Picture;
  return QDir(audioFolder(AudioFileName)).relativeFilePath(Picture);
}

QString TLinkedImageToolBaseForm::FullPicturePath(const QString& AudioFileName, const QString& Picture) {
  if (!QDir::isRelativePath(Picture)) return Picture;
  // The join gives "/music/a/../art/c.jpg", and cleanPath folds it to "/music/art/c.jpg".
  return QDir::cleanPath(QDir(audioFolder(AudioFileName)).absoluteFilePath(Picture));
}

void TLinkedImageToolBaseForm::ChangeHandler() {
  OKButton->setEnabled(!ComboDescription->text().isEmpty() && !editPicture->text().isEmpty());
}

void TLinkedImageToolBaseForm::SpeedButton1Click() {
  QString Picture;
  // A cancelled choice leaves the field as it was.
  if (!ChoosePicture || !ChoosePicture(Picture)) return;
  editPicture->setText(RelativePathCheckBox->isChecked() ? RelativePicturePath(AudioFileName, Picture) : Picture);
}

void TLinkedImageToolBaseForm::RelativePathCheckBoxClick() {
  const QString Picture = editPicture->text();
  // Without this, unticking the box with an empty field would fill in the audio file's folder,
  // because an empty path counts as relative.
  if (Picture.isEmpty()) return;
  editPicture->setText(RelativePathCheckBox->isChecked() ? RelativePicturePath(AudioFileName, Picture)
                                                         : FullPicturePath(AudioFileName, Picture));
}
