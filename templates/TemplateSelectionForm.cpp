/*
 * Runs a modal dialog in which the user settles on one filename-to-tag template, and hands the
 * result back as a plain struct. SelectTemplate drives it: it builds the form, creates the preview
 * engine, fills the list, sets the name, and reads the widgets once exec returns. Picking a list
 * entry and typing a template both apply that template to the name in the engine, after which
 * ShowFields copies the engine's fields into the labels. The engine has to exist before
 * SetFilename is called, since without it the name only reaches the edit field.
 */
#include "templates/TemplateSelectionForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/FirstInstance.h"
#include "platform/dialogs.h"
#include "templates/FilenameToTagSubUnit.h"

namespace {


// A small round lamp: green when the typed template matches the name, red when it does not.
QPixmap Lamp(const QColor& colour) {
  // A new QPixmap has undefined contents, so it is cleared to transparent first. The 12-pixel
  // circle starts at 1,1, which leaves a one-pixel rim in the 14-pixel square for the smoothed
  // outline.
  QPixmap pixmap(14, 14);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // darker(150) divides the brightness by 1.5, so the red lamp's 210 gets an outline of 140.
  painter.setPen(colour.darker(150));
  painter.setBrush(colour);
  painter.drawEllipse(1, 1, 12, 12);
  return pixmap;
}

// Forwards Args to the widget's constructor, then sets the object name. A widget made without a
// parent argument gets its owner when its layout is attached to a widget.
template <class Widget, class... Args>
Widget* Named(const char* name, Args&&... args) {
  auto* w = new Widget(std::forward<Args>(args)...);
  w->setObjectName(QLatin1String(name));
  return w;
}

}  // namespace

TTemplateSelectionForm::TTemplateSelectionForm(QWidget* AOwner, IMainForm* host) : TToolBaseForm(AOwner), Host(host) {
  setObjectName(QStringLiteral("TemplateSelectionForm"));
  setWindowTitle(QStringLiteral("Multiple templates found"));
  ToolNameLabel->setText(QStringLiteral("Vantor2 found more than one matching template."));

  auto* content = new QWidget(this);
  auto* layout = new QVBoxLayout(content);
  Label1 = Named<QLabel>("Label1", QStringLiteral("Please select the most appropriate one or enter a new and click OK."));
  Label1->setWordWrap(true);
  layout->addWidget(Label1);

  FilenameEdit = Named<QLineEdit>("FilenameEdit");
  FilenameEdit->setReadOnly(true);
  layout->addWidget(FilenameEdit);

  auto* listLabel = new QLabel(QStringLiteral("Matching templates"));
  TemplatesListBox = Named<QListWidget>("TemplatesListBox");
  listLabel->setBuddy(TemplatesListBox);
  layout->addWidget(listLabel);
  layout->addWidget(TemplatesListBox, 1);

  auto* userLabel = new QLabel(QStringLiteral("User-Defined template"));
  UserDefinedEdit = Named<QLineEdit>("UserDefinedEdit");
  userLabel->setBuddy(UserDefinedEdit);
  GreenImage = Named<QLabel>("GreenImage");
  GreenImage->setPixmap(Lamp(QColor(0, 170, 0)));
  // Hidden explicitly, so that showing the dialog does not show the lamps along with it.
  GreenImage->hide();
  RedImage = Named<QLabel>("RedImage");
  RedImage->setPixmap(Lamp(QColor(210, 0, 0)));
  RedImage->hide();
  SaveTemplateButton = Named<QToolButton>("SaveTemplateButton");
  SaveTemplateButton->setCheckable(true);
  SaveTemplateButton->setText(QStringLiteral("Save"));
  SaveTemplateButton->setToolTip(QStringLiteral("Save Template"));
  auto* userRow = new QHBoxLayout;
  userRow->addWidget(UserDefinedEdit, 1);
  userRow->addWidget(GreenImage);
  userRow->addWidget(RedImage);
  userRow->addWidget(SaveTemplateButton);
  layout->addWidget(userLabel);
  layout->addLayout(userRow);

  AlwaysUseTemplateCheck = Named<QCheckBox>(
      "AlwaysUseTemplateCheck", QStringLiteral("Always use this template when finding similar filenames"));
  layout->addWidget(AlwaysUseTemplateCheck);

  // What the chosen template reads from the name.
  auto* results = new QGroupBox(content);
  auto* grid = new QGridLayout(results);
  // Each row holds the address of a label member, because the members are still unset here and the
  // loop below creates the labels through those addresses. A new field needs a row here as well as
  // one in ShowFields.
  const struct {
    const char* Caption;
    const char* Name;
    QLabel** Value;
  } fields[] = {
      {"Lead artist", "ArtistLabel", &ArtistLabel},
      {"Featured artist", "FeatArtistLabel", &FeatArtistLabel},
      {"Title", "TitleLabel", &TitleLabel},
      {"Subtitle", "SubTitleLabel", &SubTitleLabel},
      {"Remix", "RemixLabel", &RemixLabel},
      {"Comment", "CommentLabel", &CommentLabel},
      {"Album title", "AlbumLabel", &AlbumLabel},
      {"Current track", "TrackLabel", &TrackLabel},
      {"Total tracks", "TotalTracksLabel", &TotalTracksLabel},
      {"Current CD", "CDLabel", &CDLabel},
      {"Total CDs", "TotalCDsLabel", &TotalCDsLabel},
      {"Recording year", "RecordingYearLabel", &RecordingYearLabel},
      {"Release year", "ReleaseYearLabel", &ReleaseYearLabel},
      {"BPM", "BPMLabel", &BPMLabel},
  };
  int row = 0;
  for (const auto& f : fields) {
    // The value label is plain text because QLabel otherwise guesses the format and would render
    // markup found in a name. The row number goes up only after the second cell, which keeps
    // caption and value on one line.
    grid->addWidget(new QLabel(QLatin1String(f.Caption)), row, 0);
    *f.Value = Named<QLabel>(f.Name);
    (*f.Value)->setTextFormat(Qt::PlainText);
    grid->addWidget(*f.Value, row++, 1);
  }
  grid->setColumnStretch(1, 1);
  layout->addWidget(results);
  AddToolContent(content);

  OkBtn = Named<QPushButton>("OkBtn", QStringLiteral("OK"), this);
  OkBtn->setDefault(true);
  AbortBtn = Named<QPushButton>("AbortBtn", QStringLiteral("Cancel"), this);
  auto* spacer = new QWidget(BottomToolBar);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  BottomToolBar->addWidget(spacer);
  BottomToolBar->addWidget(OkBtn);
  BottomToolBar->addWidget(AbortBtn);

  connect(TemplatesListBox, &QListWidget::itemSelectionChanged, this, &TTemplateSelectionForm::TemplatesListBoxClick);
  connect(UserDefinedEdit, &QLineEdit::textChanged, this, &TTemplateSelectionForm::UserDefinedEditChange);
  connect(OkBtn, &QPushButton::clicked, this, &TTemplateSelectionForm::OkBtnClick);
  connect(AbortBtn, &QPushButton::clicked, this, &TTemplateSelectionForm::AbortBtnClick);

  TFirstInstance<TTemplateSelectionForm>::Register(this);
}

// Defined here because the header only forward-declares the engine's class, and unique_ptr needs
// the full type to delete it.
TTemplateSelectionForm::~TTemplateSelectionForm() {
  TFirstInstance<TTemplateSelectionForm>::Unregister(this);
}

TTemplateSelectionForm* TTemplateSelectionForm::Instance() { return TFirstInstance<TTemplateSelectionForm>::Get(); }

void TTemplateSelectionForm::CreateEngine(bool UseFullPath) {
  Engine = std::make_unique<TFilenameToTagSubClass>(this, UseFullPath, Host);
}

void TTemplateSelectionForm::SetFilename(const QString& Name) {
  FilenameEdit->setText(Name);
  if (Engine) Engine->SetFileName(FilenameEdit->text());
}

// Also runs when UserDefinedEditChange clears the selection; the empty check then ends it, so the
// list does not interfere with the preview of the typed text.
void TTemplateSelectionForm::TemplatesListBoxClick() {
  const QList<QListWidgetItem*> selected = TemplatesListBox->selectedItems();
  if (selected.isEmpty() || !Engine) return;
  Engine->ApplyTemplate(selected.first()->text());
  ShowFields();
}

void TTemplateSelectionForm::UserDefinedEditChange() {
  TemplatesListBox->clearSelection();
  const QString typed = UserDefinedEdit->text();
  if (typed.isEmpty()) {
    GreenImage->hide();
    RedImage->hide();
    return;
  }
  // Without an engine this counts as no match. ShowFields dereferences Engine unchecked, so it may
  // run only behind a test like this one.
  const bool matched = Engine && Engine->ApplyTemplate(typed);
  if (matched) ShowFields();
  ShowMatch(matched);
}

void TTemplateSelectionForm::ShowMatch(bool Matched) {
  GreenImage->setVisible(Matched);
  RedImage->setVisible(!Matched);
}

void TTemplateSelectionForm::ShowFields() {
  const TFilenameToTagSubClass& e = *Engine;
  const std::pair<QLabel*, const QString&> values[] = {
      {ArtistLabel, e.Artist},           {FeatArtistLabel, e.FeaturedArtist}, {TitleLabel, e.Title},
      {SubTitleLabel, e.Subtitle},       {RemixLabel, e.Remix},               {CommentLabel, e.Comment},
      {AlbumLabel, e.Album},             {TrackLabel, e.CurrentTrack},        {TotalTracksLabel, e.TotalTracks},
      {CDLabel, e.CurrentCD},            {TotalCDsLabel, e.TotalCDs},         {RecordingYearLabel, e.RecordingYear},
      {ReleaseYearLabel, e.ReleaseYear}, {BPMLabel, e.BPM},
  };
  for (const auto& [label, text] : values) label->setText(text);
}

// Takes the selected entry, or the first one when nothing is selected: with entries A and B and no
// selection, ChosenTemplate becomes A. An empty list leaves it unchanged.
void TTemplateSelectionForm::OkBtnClick() {
  const QList<QListWidgetItem*> selected = TemplatesListBox->selectedItems();
  if (!selected.isEmpty())
    ChosenTemplate = selected.first()->text();
  else if (TemplatesListBox->count() > 0)
    ChosenTemplate = TemplatesListBox->item(0)->text();
  accept();
}

// Only an explicit Yes closes the dialog; any other answer returns to it with the input intact.
void TTemplateSelectionForm::AbortBtnClick() {
  if (platform::dialogs().MessageDlg(
          QStringLiteral("Are you sure you want to abort?\r\rNote: This will stop the whole operation."),
          platform::MsgType::Confirmation, platform::MsgButton::Yes | platform::MsgButton::No) == platform::MsgButton::Yes)
    reject();
}

TTemplateSelection SelectTemplate(QWidget* Owner, IMainForm* Host, const QStringList& Templates, const QString& Name) {
  TTemplateSelectionForm form(Owner, Host);
  form.CreateEngine(false);
  form.TemplatesListBox->addItems(Templates);
  form.SetFilename(Name);
  TTemplateSelection choice;
  // The default-constructed result has Accepted false, which is how the caller learns that the
  // dialog was not confirmed.
  if (form.exec() != QDialog::Accepted) return choice;
  choice.Accepted = true;
  // Typed text wins over the list. Typing clears the selection, so OkBtnClick will then have put
  // the first entry in ChosenTemplate, and that value is passed over here.
  choice.Template = form.UserDefinedEdit->text().isEmpty() ? form.ChosenTemplate : form.UserDefinedEdit->text();
  choice.SaveTemplate = form.SaveTemplateButton->isChecked();
  choice.AlwaysUse = form.AlwaysUseTemplateCheck->isChecked();
  return choice;
}
