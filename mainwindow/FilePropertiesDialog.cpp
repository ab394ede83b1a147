/*
 * Reads the file's data once, while the dialog is being built, and shows it as a form of read-only
 * labels above an OK button. The constructor turns each value into text, with dateText and
 * PermissionsText doing the less direct ones, and its addRow helper makes the label and the row.
 * Later changes to the file do not reach an open dialog.
 */
#include "mainwindow/FilePropertiesDialog.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ScreenFit.h"

namespace {

// An invalid date becomes "-", which is what a file system that records no creation time leads to.
QString dateText(const QDateTime& Date) {
  return Date.isValid() ? QLocale().toString(Date, QLocale::ShortFormat) : QStringLiteral("-");
}

}  // namespace

QString TFilePropertiesDialog::PermissionsText(const QString& FileName) {
  const QFile::Permissions P = QFileInfo(FileName).permissions();
  const QFile::Permission Bits[] = {QFile::ReadOwner, QFile::WriteOwner, QFile::ExeOwner,
                                    QFile::ReadGroup, QFile::WriteGroup, QFile::ExeGroup,
                                    QFile::ReadOther, QFile::WriteOther, QFile::ExeOther};
  // Runs in step with Bits: the letter at index i stands for the bit at index i, so the two must
  // keep the same order. Mode 0640 sets the bits 0, 1 and 3 and gives "rw-r-----".
  const char Letters[] = "rwxrwxrwx";
  QString Text;
  for (int i = 0; i < 9; ++i) Text += P.testFlag(Bits[i]) ? QLatin1Char(Letters[i]) : QLatin1Char('-');
  return Text;
}

TFilePropertiesDialog::TFilePropertiesDialog(const QString& FileName, QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("FilePropertiesDialog"));
  const QFileInfo Info(FileName);
  setWindowTitle(QStringLiteral("Properties of %1").arg(Info.fileName()));
  auto* Form = new QFormLayout;
  // Name becomes the label's object name, while Caption is the text the user sees. The label is
  // returned so that the caller can keep it in its field.
  auto addRow = [&](const char* Name, const QString& Caption, const QString& Value) {
    auto* Label = new QLabel(Value, this);
    Label->setObjectName(QString::fromLatin1(Name));
    Label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Form->addRow(Caption, Label);
    return Label;
  };
  NameLabel = addRow("NameLabel", QStringLiteral("Name:"), Info.fileName());
  FolderLabel = addRow("FolderLabel", QStringLiteral("Folder:"), QDir::toNativeSeparators(Info.absolutePath()));
  // The size appears rounded and exact: 1536 bytes read "1.50 KiB (1536 bytes)" in an English
  // locale.
  SizeLabel = addRow("SizeLabel", QStringLiteral("Size:"),
                     QStringLiteral("%1 (%2 bytes)").arg(QLocale().formattedDataSize(Info.size())).arg(Info.size()));
  CreatedLabel = addRow("CreatedLabel", QStringLiteral("Created:"), dateText(Info.birthTime()));
  ModifiedLabel = addRow("ModifiedLabel", QStringLiteral("Modified:"), dateText(Info.lastModified()));
  PermissionsLabel = addRow("PermissionsLabel", QStringLiteral("Permissions:"), PermissionsText(FileName));
  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  OKButton = Buttons->button(QDialogButtonBox::Ok);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* Layout = new QVBoxLayout(this);
  Layout->addLayout(Form);
  Layout->addWidget(Buttons);
  TScreenFit::Install(this);
}
