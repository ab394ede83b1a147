/*
 * Builds the preferences dialog in code, fills it from the stored settings and writes them back on
 * request. The two root folders determine what the language and template boxes offer: each folder
 * is scanned, each candidate XML file is opened and checked for its identifying node, and the
 * accepted ones go into a box and a parallel list of file names. A box's current index is
 * therefore the key into its list, and both must be filled and cleared together. Choosing a new
 * root scans again, while nothing is stored until SaveSettings runs.
 */
#include "oquin/PellamPreferencesFormUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <stdexcept>

#include "controls/KZRFolderDialog.h"
#include "controls/KZRSpeedButton.h"
#include "controls/ScreenFit.h"
#include "oquin/OquinPreferencesUnit.h"
#include "platform/dialogs.h"
#include "platform/xml.h"
#include "tags/LibraryHelpers.h"

namespace {

// Gives the first match, or -1, which selectOrFirst turns into a fallback choice.
int indexOfCaseBlind(const QStringList& List, const QString& Value) {
  for (int i = 0; i < List.size(); ++i)
    if (List.at(i).compare(Value, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// An index of -1 selects the first entry. An empty box stays at -1, which SaveSettings takes as
// nothing selected.
void selectOrFirst(QComboBox* Box, int Index) {
  Box->setCurrentIndex(Index >= 0 ? Index : (Box->count() > 0 ? 0 : -1));
}

}  // namespace

TPellamPreferencesForm::TPellamPreferencesForm(QWidget* Owner) : QDialog(Owner) {
  setObjectName(QStringLiteral("PellamPreferencesForm"));
  setWindowTitle(QStringLiteral("Oquin - Preferences"));
  setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint);
  setFont(QFont(QStringLiteral("Tahoma")));
  TScreenFit::Install(this);
  auto* Grid = new QGridLayout(this);
  // Returns the widget with its own type, so creating, naming and assigning fit in one expression.
  const auto Named = [](auto* W, const char* Name) {
    W->setObjectName(QLatin1String(Name));
    return W;
  };
  TemplatesLabel = Named(new QLabel(QStringLiteral("Templates & Paths"), this), "TemplatesLabel");
  QFont Bold = TemplatesLabel->font();
  Bold.setBold(true);
  TemplatesLabel->setFont(Bold);
  Grid->addWidget(TemplatesLabel, 0, 0, 1, 3);
  int Row = 1;
  // Uses the current row without advancing it, so it must be called before the line that
  // increments Row. The buddy makes the caption's "&" shortcut move the focus to the field.
  const auto LabelFor = [&](const QString& Caption, QWidget* Buddy) {
    auto* L = new QLabel(Caption, this);
    L->setBuddy(Buddy);
    Grid->addWidget(L, Row, 0);
  };
  const auto Combo = [&](const char* Name, const QString& Caption) {
    auto* C = Named(new QComboBox(this), Name);
    LabelFor(Caption, C);
    Grid->addWidget(C, Row++, 1, 1, 2);
    return C;
  };
  TemplateComboBox = Combo("TemplateComboBox", QStringLiteral("&Template:"));
  LanguageComboBox = Combo("LanguageComboBox", QStringLiteral("&Language:"));
  ISOComboBox = Combo("ISOComboBox", QStringLiteral("&Encoding:"));
  ISOComboBox->addItems({QStringLiteral("ISO-8859-1"), QStringLiteral("ISO-8859-2")});
  const QPixmap FolderGlyph = style()->standardPixmap(QStyle::SP_DirIcon);
  // Edit and Button are references to the member pointers, so the call itself sets the members.
  const auto Folder = [&](const char* EditName, const char* ButtonName, const QString& Caption, QLineEdit*& Edit,
                          TKZRSpeedButton*& Button) {
    Edit = Named(new QLineEdit(this), EditName);
    Edit->setFrame(false);
    Button = Named(new TKZRSpeedButton(this), ButtonName);
    Button->SetGlyph(FolderGlyph, 1);
    LabelFor(Caption, Edit);
    Grid->addWidget(Edit, Row, 1);
    Grid->addWidget(Button, Row++, 2);
  };
  Folder("TemplatesRootEdit", "TemplatesRootSpeedButton", QStringLiteral("T&emplates Root:"), TemplatesRootEdit,
         TemplatesRootSpeedButton);
  Folder("LanguageRootEdit", "LanguageRootSpeedButton", QStringLiteral("L&anguage Root:"), LanguageRootEdit,
         LanguageRootSpeedButton);
  Folder("TemporaryEdit", "TemporaryRootSpeedButton", QStringLiteral("Temporar&y Files:"), TemporaryEdit,
         TemporaryRootSpeedButton);
  EnabledCheckBox = Named(new QCheckBox(QStringLiteral("Enable Oquin"), this), "EnabledCheckBox");
  Grid->addWidget(EnabledCheckBox, Row++, 0, 1, 3);
  BottomBevel = Named(new QFrame(this), "BottomBevel");
  BottomBevel->setFrameShape(QFrame::HLine);
  Grid->addWidget(BottomBevel, Row++, 0, 1, 3);
  OquinImage = Named(new QLabel(this), "OquinImage");
  URLLabel = Named(new QLabel(this), "URLLabel");
  URLLabel->setCursor(Qt::PointingHandCursor);
  URLLabel->setStyleSheet(QStringLiteral("color: navy"));
  CreditsLabel = Named(new QLabel(QStringLiteral("Oquin renders the playing file's tags through XSLT templates."), this),
                       "CreditsLabel");
  Grid->addWidget(OquinImage, Row, 0);
  Grid->addWidget(URLLabel, Row, 1);
  Grid->addWidget(CreditsLabel, ++Row, 0, 1, 3);
  OKButton = Named(new QPushButton(QStringLiteral("OK"), this), "OKButton");
  OKButton->setDefault(true);
  CancelButton = Named(new QPushButton(QStringLiteral("Cancel"), this), "CancelButton");
  Grid->addWidget(OKButton, ++Row, 1);
  Grid->addWidget(CancelButton, Row, 2);
  // OK only closes the dialog with the accepted result; storing the settings is left to whoever
  // calls SaveSettings.
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(TemplatesRootSpeedButton, &TKZRSpeedButton::OnClick, this, &TPellamPreferencesForm::TemplatesRootSpeedButtonClick);
  connect(LanguageRootSpeedButton, &TKZRSpeedButton::OnClick, this, &TPellamPreferencesForm::LanguageRootSpeedButtonClick);
  connect(TemporaryRootSpeedButton, &TKZRSpeedButton::OnClick, this, &TPellamPreferencesForm::TemporaryRootSpeedButtonClick);

  KZRFolderDialog = new TKZRFolderDialog(this);
  KZRFolderDialog->setObjectName(QStringLiteral("KZRFolderDialog"));
  KZRFolderDialog->SetFlags(TKZRFolderDialog::ShowPath);
  KZRFolderDialog->SetNewFolderVisible(true);
  KZRFolderDialog->SetOwnerWindow(this);

  // Serves only to fill the controls; SaveSettings loads an object of its own.
  const TOquinPreferences Prefs;
  HomePage_ = Prefs.HomePage();
  // The "#" target only makes the label clickable. URLLabelClick opens HomePage_ itself, and the
  // escaping keeps markup in the stored address from being read as part of the label's HTML.
  if (!HomePage_.isEmpty())
    URLLabel->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(HomePage_.toHtmlEscaped()));
  connect(URLLabel, &QLabel::linkActivated, this, &TPellamPreferencesForm::URLLabelClick);
  EnabledCheckBox->setChecked(Prefs.Enabled());
  LanguageRootEdit->setText(Prefs.LanguageRoot());
  TemporaryEdit->setText(Prefs.Temporary());
  // Both root members must be set before the List calls below, which scan these and not the edit
  // fields.
  LanguageRoot_ = LanguageRootEdit->text();
  TemplatesRoot_ = Prefs.TemplateRoot();
  TemplatesRootEdit->setText(TemplatesRoot_);
  // An encoding that is not among the entries falls back to the first, ISO-8859-1.
  selectOrFirst(ISOComboBox, ISOComboBox->findText(Prefs.Encoding()));
  ListLanguages();
  ListTemplates();
  // Comes after the lists are filled, since the index is looked up in them. Templates compare as
  // whole paths: the root ".../templates/" with the folder "minimalistic" gives
  // ".../templates/minimalistic/oquin_index.xml", the form in which the setting is stored.
  // Languages compare as bare names such as "eng.xml".
  selectOrFirst(TemplateComboBox, indexOfCaseBlind(TemplateFiles, Prefs.Template()));
  selectOrFirst(LanguageComboBox, indexOfCaseBlind(LanguageFiles, Prefs.LanguageTemplate()));
  TemplateComboBox->setFocus();
}

// A file that fails to load is reported to the user, while one that loads but lacks the expected
// node or ID is passed over silently. Description is left untouched whenever the result is false.
bool TPellamPreferencesForm::ReadDocumentDescription(const QString& FileName, const QString& ExpectedID,
                                                     const char* XPath, QString& Description) {
  platform::xml::LoadError E;
  const platform::xml::Ptr<xmlDoc> Doc = platform::xml::loadUntrusted(FileName, &E);
  if (!Doc) {
    platform::dialogs().MessageDlg(
        QStringLiteral("Error loading XML document.\r\n\r\nDocument: %1\r\nError number: %2\r\nReason: %3\r\nLine: "
                       "%4\r\nColumn: %5")
            .arg(FileName)
            .arg(E.code)
            .arg(E.reason)
            .arg(E.line)
            .arg(E.column),
        platform::MsgType::Information, platform::OK);
    return false;
  }
  // Doc is declared before Context and Found and so is destroyed after them; the nodes they refer
  // to belong to it.
  platform::xml::Ptr<xmlXPathContext> Context(xmlXPathNewContext(Doc.get()));
  platform::xml::Ptr<xmlXPathObject> Found(Context ? xmlXPathEvalExpression(BAD_CAST XPath, Context.get()) : nullptr);
  if (!Found || !Found->nodesetval || Found->nodesetval->nodeNr < 1) return false;
  // Only the first match is tested, even if the document holds several such nodes.
  xmlNode* Node = Found->nodesetval->nodeTab[0];
  if (platform::xml::attribute(Node, "ID") != ExpectedID) return false;
  Description = platform::xml::hasAttribute(Node, "DESCRIPTION") ? platform::xml::attribute(Node, "DESCRIPTION")
                                                                 : QFileInfo(FileName).fileName();
  return true;
}

// Scans LanguageRoot_ itself, not its subfolders, and leaves the box and LanguageFiles with one
// entry for each accepted file. The box shows the description, while the list keeps the bare name
// that the settings store. A missing folder gives no names and so leaves both empty.
void TPellamPreferencesForm::ListLanguages() {
  LanguageComboBox->clear();
  LanguageFiles.clear();
  const QDir Root(LanguageRoot_);
  const QStringList Names = Root.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (const QString& Name : Names) {
    if (!Name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)) continue;
    QString Description;
    if (ReadDocumentDescription(FolderWithSlash(LanguageRoot_) + Name, QStringLiteral("OquinLanguageDoc"), "//FIELDS",
                                Description)) {
      LanguageComboBox->addItem(Description);
      LanguageFiles << Name;
    }
  }
}

// Looks one level down: each subfolder of TemplatesRoot_ counts as a template if its index file
// identifies itself as one. Unlike the language list, TemplateFiles keeps the path including the
// root, because that is what the "Template" setting holds.
void TPellamPreferencesForm::ListTemplates() {
  TemplateFiles.clear();
  TemplateComboBox->clear();
  const QDir Root(TemplatesRoot_);
  // Hidden folders (a name that begins with ".") are left out.
  const QStringList Names = Root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QString& Name : Names) {
    if (Name.startsWith(u'.')) continue;
    const QString Index = FolderWithSlash(TemplatesRoot_) + Name + QStringLiteral("/oquin_index.xml");
    QString Description;
    // The file test comes first, so a folder without an index is skipped without the load error
    // message that ReadDocumentDescription would show.
    if (QFileInfo(Index).isFile() &&
        ReadDocumentDescription(Index, QStringLiteral("OquinTemplate"), "//TEMPLATE", Description)) {
      TemplateComboBox->addItem(Description);
      TemplateFiles << Index;
    }
  }
}

// The widgets are hidden, not deleted, so SaveSettings can still read the check box and writes
// back the state it was loaded with. With the OK button gone, the surrounding dialog has to call
// SaveSettings.
void TPellamPreferencesForm::PrepareEmbedded() {
  for (QWidget* W : std::initializer_list<QWidget*>{EnabledCheckBox, OquinImage, URLLabel, CreditsLabel, BottomBevel,
                                                     OKButton, CancelButton})
    W->hide();
}

// Starts from freshly loaded settings, so whatever is not set here, such as the height, keeps its
// stored value. An empty language or template box brings a warning but does not stop the save:
// that one setting stays as it was and the others are written.
void TPellamPreferencesForm::SaveSettings() {
  TOquinPreferences Prefs;
  Prefs.SetEnabled(EnabledCheckBox->isChecked());
  Prefs.SetEncoding(ISOComboBox->currentText());
  if (LanguageComboBox->currentIndex() < 0)
    platform::dialogs().MessageDlg(QStringLiteral("No Oquin language template selected"), platform::MsgType::Warning,
                                   platform::OK);
  else
    Prefs.SetLanguageTemplate(LanguageFiles.value(LanguageComboBox->currentIndex()));
  Prefs.SetLanguageRoot(LanguageRootEdit->text());
  Prefs.SetTemplateRoot(TemplatesRootEdit->text());
  if (TemplateComboBox->currentIndex() < 0)
    platform::dialogs().MessageDlg(QStringLiteral("No Oquin template selected"), platform::MsgType::Warning,
                                   platform::OK);
  else
    Prefs.SetTemplate(TemplateFiles.value(TemplateComboBox->currentIndex()));
  Prefs.SetTemporary(TemporaryEdit->text());
  Prefs.Save();
}

// Returns true only when a folder was chosen and put into Edit. On cancel, an empty folder or a
// runtime_error from the dialog, which is shown as a message, Edit keeps its text and the callers
// leave their lists alone.
bool TPellamPreferencesForm::ChooseFolder(QLineEdit* Edit) {
  KZRFolderDialog->SetFolder(Edit->text());
  bool Chosen = false;
  try {
    Chosen = KZRFolderDialog->Execute();
  } catch (const std::runtime_error& e) {
    platform::dialogs().MessageDlg(QString::fromUtf8(e.what()), platform::MsgType::Error, platform::OK);
  }
  if (!Chosen || KZRFolderDialog->Folder().isEmpty()) return false;
  // LanguageFile() joins root and file name with nothing between them, so the chosen folder goes
  // through FolderWithSlash first.
  Edit->setText(FolderWithSlash(KZRFolderDialog->Folder()));
  return true;
}

// The member is updated before the scan because ListTemplates reads it. The earlier choice was a
// path under the old root, so the selection restarts at the first entry.
void TPellamPreferencesForm::TemplatesRootSpeedButtonClick() {
  if (!ChooseFolder(TemplatesRootEdit)) return;
  TemplatesRoot_ = TemplatesRootEdit->text();
  ListTemplates();
  selectOrFirst(TemplateComboBox, -1);
}

// Same order as for the templates: take over the new root, scan it, then select the first language
// found.
void TPellamPreferencesForm::LanguageRootSpeedButtonClick() {
  if (!ChooseFolder(LanguageRootEdit)) return;
  LanguageRoot_ = LanguageRootEdit->text();
  ListLanguages();
  selectOrFirst(LanguageComboBox, -1);
}

void TPellamPreferencesForm::TemporaryRootSpeedButtonClick() {
  // Done before the dialog opens, so the field keeps this form even if the user cancels. No list
  // depends on this folder, so the result of ChooseFolder is not needed.
  TemporaryEdit->setText(FolderWithSlash(TemporaryEdit->text()));
  ChooseFolder(TemporaryEdit);
}

// The address comes from the settings and could hold any scheme, so only http and https reach the
// desktop. An empty or malformed one does nothing.
void TPellamPreferencesForm::URLLabelClick() {
  const QUrl Url(HomePage_, QUrl::StrictMode);
  const QString Scheme = Url.scheme().toLower();
  if (Url.isValid() && (Scheme == QLatin1String("http") || Scheme == QLatin1String("https")))
    QDesktopServices::openUrl(Url);
}
