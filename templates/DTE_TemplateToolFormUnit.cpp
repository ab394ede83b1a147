/*
 * Lets the user pick a template file from a folder or name a new one to write there. Mode is fixed
 * at construction and decides whether the save fields are shown, what enables OK and which result
 * the caller reads. Selection and typing both end in UpdateOK, and OKButtonClick makes the final
 * check before the dialog closes. The dialog reads and writes no template content itself: it lists
 * entries and hands back a full path.
 */
#include "templates/DTE_TemplateToolFormUnit.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/dialogs.h"
#include "tags/LibraryHelpers.h"
#include "templates/DTE_TemplateAccessorUnit.h"
#include "templates/RenameTemplateFile.h"

namespace {

// The typed name with its extension (if any) replaced by ".xml".
QString templateFileName(const QString& Typed) {
  // Only the last extension is replaced, so "rock.old.txt" becomes "rock.old.xml" and "rock"
  // becomes "rock.xml". A dot in first place is not taken as an extension: ".rock" gives
  // ".rock.xml".
  const QString Name = Typed.trimmed();
  const int Dot = Name.lastIndexOf(u'.');
  return (Dot > 0 ? Name.left(Dot) : Name) + QStringLiteral(".xml");
}

}  // namespace

TSelectTemplateToolForm::TSelectTemplateToolForm(QWidget* AOwner, int Mode, const QString& Folder)
    : TToolBaseForm(AOwner), Mode(Mode) {
  setObjectName(QStringLiteral("SelectTemplateToolForm"));
  setWindowTitle(QStringLiteral("Select a template"));
  setMinimumWidth(640);
  resize(640, 400);

  auto* Content = new QWidget(this);
  auto* Layout = new QVBoxLayout(Content);
  HeaderLabel = new QLabel(Content);
  HeaderLabel->setObjectName(QStringLiteral("HeaderLabel"));
  HeaderLabel->setWordWrap(true);
  Layout->addWidget(HeaderLabel);

  TemplatesListView = new QTreeWidget(Content);
  TemplatesListView->setObjectName(QStringLiteral("TemplatesListView"));
  TemplatesListView->setRootIsDecorated(false);
  TemplatesListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  TemplatesListView->setSelectionMode(QAbstractItemView::SingleSelection);
  TemplatesListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TemplatesListView->setHeaderLabels({QStringLiteral("Filename"), QStringLiteral("Description")});
  TemplatesListView->setColumnWidth(0, 250);
  TemplatesListView->header()->setStretchLastSection(true);
  Layout->addWidget(TemplatesListView, 1);

  SavePanel = new QFrame(Content);
  SavePanel->setObjectName(QStringLiteral("SavePanel"));
  auto* Form = new QFormLayout(SavePanel);
  FilenameEdit = new QLineEdit(SavePanel);
  FilenameEdit->setObjectName(QStringLiteral("FilenameEdit"));
  DescriptionEdit = new QLineEdit(QStringLiteral("No Description"), SavePanel);
  DescriptionEdit->setObjectName(QStringLiteral("DescriptionEdit"));
  Form->addRow(QStringLiteral("&Filename:"), FilenameEdit);
  Form->addRow(QStringLiteral("&Description:"), DescriptionEdit);
  Layout->addWidget(SavePanel);
  AddToolContent(Content);

  OKButton = AddBottomButton(QStringLiteral("OKButton"), QStringLiteral("OK"));
  OKButton->setDefault(true);
  // OK starts disabled; UpdateOK, first reached through ListTemplates at the end of the
  // constructor, decides from then on.
  OKButton->setEnabled(false);
  Button2 = AddBottomButton(QStringLiteral("Button2"), QStringLiteral("Cancel"));

  const bool Saving = Mode == SaveMode;
  ToolNameLabel->setText(Saving ? QStringLiteral("Save Template") : QStringLiteral("Load Template"));
  HeaderLabel->setText(Saving ? QStringLiteral("Enter a name for the template. Description is optional.")
                              : QStringLiteral("Valid templates will be shown in the list to the right"));
  SavePanel->setVisible(Saving);

  connect(TemplatesListView, &QTreeWidget::itemSelectionChanged, this,
          &TSelectTemplateToolForm::TemplatesListViewSelectItem);
  connect(FilenameEdit, &QLineEdit::textChanged, this, &TSelectTemplateToolForm::FilenameEditChange);
  connect(OKButton, &QPushButton::clicked, this, &TSelectTemplateToolForm::OKButtonClick);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

  // Comes last because ListTemplates fills TemplatesListView and ends in UpdateOK, which uses
  // OKButton, FilenameEdit and the list.
  ListTemplates(Folder);
}

void TSelectTemplateToolForm::ListTemplates(const QString& Folder) {
  // The trailing slash added here lets the other methods build a path by simply appending a file
  // name to TemplateFolder.
  TemplateFolder = FolderWithSlash(Folder);
  TemplatesListView->clear();
  for (const TDTETemplateEntry& Entry : ListDTETemplates(TemplateFolder))
    new QTreeWidgetItem(TemplatesListView, {Entry.FileName, Entry.Description});
  // Clearing the list also drops the selection, so in load mode OK goes back to disabled until a
  // row is picked.
  UpdateOK();
}

QString TSelectTemplateToolForm::GetSelectedFileName() const {
  const QList<QTreeWidgetItem*> Selected = TemplatesListView->selectedItems();
  // Column 0 holds the bare file name, so the text of that column must stay the real name for the
  // path to be right.
  return Selected.isEmpty() ? QString() : TemplateFolder + Selected.first()->text(0);
}

void TSelectTemplateToolForm::TemplatesListViewSelectItem() {
  const QList<QTreeWidgetItem*> Selected = TemplatesListView->selectedItems();
  // In save mode a click on an existing template offers its name for overwriting. An emptied
  // selection leaves the typed name alone.
  if (Mode == SaveMode && !Selected.isEmpty()) FilenameEdit->setText(Selected.first()->text(0));
  UpdateOK();
}

void TSelectTemplateToolForm::FilenameEditChange() { UpdateOK(); }

void TSelectTemplateToolForm::UpdateOK() {
  // Blanks alone do not count as a name, matching the trimming in OKButtonClick.
  OKButton->setEnabled(Mode == SaveMode ? !FilenameEdit->text().trimmed().isEmpty()
                                        : !TemplatesListView->selectedItems().isEmpty());
}

void TSelectTemplateToolForm::OKButtonClick() {
  if (Mode != SaveMode) {
    // Checked again here, so an accepted load has a file name to return.
    if (!GetSelectedFileName().isEmpty()) accept();
    return;
  }
  const QString Typed = FilenameEdit->text().trimmed();
  // The name must stay a file of the template folder.
  if (!IsValidTemplateName(Typed)) {
    platform::dialogs().MessageDlg(QStringLiteral("\"%1\" is not a valid template name.").arg(Typed),
                                   platform::MsgType::Warning, platform::MsgButton::OK);
    return;
  }
  // The path is stored before the existence test because the test must look at the final name:
  // typing "rock.txt" asks about "rock.xml". The branches below that do not save clear it again.
  ChosenFileName = TemplateFolder + templateFileName(Typed);
  if (!QFileInfo::exists(ChosenFileName)) {
    accept();
    return;
  }
  switch (platform::dialogs().MessageDlg(
      QStringLiteral("The file already exists.\r\rWould you like to overwrite the file?"),
      platform::MsgType::Confirmation, platform::MsgButton::Yes | platform::MsgButton::No | platform::MsgButton::Cancel)) {
    case platform::MsgButton::Yes:
      accept();
      break;
    // Cancel goes back to the dialog with the typed name still there, whereas No closes the whole
    // dialog as rejected.
    case platform::MsgButton::Cancel:
      ChosenFileName.clear();
      break;
    default:  // No, or the box closed: nothing is saved
      ChosenFileName.clear();
      reject();
  }
}
