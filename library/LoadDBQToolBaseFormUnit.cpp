/*
 * Lists the saved queries of a folder by name and hands back the path of the chosen one.
 * FillQueryList builds the visible list and the path list side by side, and GetSelectedFileName
 * turns the selected row into a path by its index. Both the OK button's state and its click depend
 * on that path being non-empty.
 */
#include "library/LoadDBQToolBaseFormUnit.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "library/SavedQueryFile.h"

TLoadDBQToolBaseForm* TLoadDBQToolBaseForm::Instance = nullptr;

TLoadDBQToolBaseForm::TLoadDBQToolBaseForm(QWidget* AOwner) : TToolBaseForm(AOwner) {
  Instance = this;
  setObjectName(QStringLiteral("LoadDBQToolBaseForm"));
  setWindowTitle(QStringLiteral("Load Database Query"));
  ToolNameLabel->setText(QStringLiteral("Select which query you would like to load"));
  TplListBox = new QListWidget(this);
  TplListBox->setObjectName(QStringLiteral("TplListBox"));
  AddToolContent(TplListBox);
  OKButton = AddBottomButton(QStringLiteral("OKButton"), QStringLiteral("OK"));
  OKButton->setDefault(true);
  OKButton->setEnabled(false);
  CancelButton = AddBottomButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"));
  connect(TplListBox, &QListWidget::itemSelectionChanged, this, &TLoadDBQToolBaseForm::TplListBoxClick);
  connect(TplListBox, &QListWidget::itemDoubleClicked, OKButton, &QPushButton::click);
  connect(OKButton, &QPushButton::clicked, this, [this] {
    if (!GetSelectedFileName().isEmpty()) accept();
  });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  resize(360, 320);
}

TLoadDBQToolBaseForm::~TLoadDBQToolBaseForm() {
  // A later dialog may have taken Instance over; its pointer must survive this one's end.
  if (Instance == this) Instance = nullptr;
}

void TLoadDBQToolBaseForm::FillQueryList(const QString& Folder) {
  TplListBox->clear();
  QueryFiles.clear();
  // Regular files only: a device or pipe named *.xml is never opened.
  const QDir Dir(Folder);
  const QStringList Names =
      Dir.entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Hidden, QDir::Unsorted);
  for (const QString& Name : Names) {
    const QString Path = Dir.filePath(Name);
    // A rejected file enters neither list, which keeps the indexes equal: when a.xml, b.xml and
    // c.xml are read in that order and b.xml is rejected, row 1 is c.xml.
    if (!ReadQueryName(Path)) continue;
    TplListBox->addItem(QueryName);
    QueryFiles << Path;
  }
  TplListBoxClick();
}

bool TLoadDBQToolBaseForm::ReadQueryName(const QString& FileName) {
  return SavedQueryFile::ReadName(FileName, &QueryName);
}

QString TLoadDBQToolBaseForm::GetSelectedFileName() const {
  const int Row = TplListBox->currentRow();
  // An item can stay current after it is deselected, so being current is not enough.
  return TplListBox->currentItem() && TplListBox->currentItem()->isSelected() && Row >= 0 && Row < QueryFiles.size()
             ? QueryFiles[Row]
             : QString();
}

void TLoadDBQToolBaseForm::TplListBoxClick() { OKButton->setEnabled(!GetSelectedFileName().isEmpty()); }
