/*
 * Builds a small tool window whose buttons edit the text of a combo box chosen by the caller. Two
 * static tables drive it: one makes checkable buttons that add or remove a field code, the other
 * plain buttons that append literal characters. Both paths read the combo's current text, change
 * it and write it back through SetText, so the combo holds the only copy of the template.
 * SetTargetCombo has to come first, since clicks do nothing without a target, and SetCodeButton
 * lets the caller bring the pressed states in line with the text.
 */
#include "templates/FilenameToTagHelpUnit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ScreenFit.h"

namespace {

// Name becomes the button's object name, by which SetCodeButton finds it again, so it must stay
// unique within the panel. Code is both the tooltip and the exact text inserted.
struct FieldButton {
  const char* Name;
  const char* Caption;
  const char* Code;
};

constexpr FieldButton FieldButtons[] = {
    {"ArtistButton", "Artist", "%art"},
    {"FeaturedArtistButton", "Featured artist", "%far"},
    {"TitleButton", "Title", "%tit"},
    {"SubtitleButton", "Subtitle", "%sti"},
    {"RemixButton", "Remix", "%rmx"},
    {"CommentButton", "Comment", "%com"},
    {"CurrentTrackButton", "Current track", "%ctr"},
    {"TotalTracksButton", "Total tracks", "%ttr"},
    {"CurrentCDButton", "Current CD", "%ccd"},
    {"TotalCDsButton", "Total CDs", "%tcd"},
    {"BPMButton", "BPM", "%bpm"},
    {"ReleaseYearButton", "Release year", "%rly"},
    {"RecordingYearButton", "Recording year", "%rcy"},
    {"DeleteButton", "[delete]", "%del"},
    {"AlbumButton", "Album title", "%alb"},
};

struct CharacterButton {
  const char* Name;
  const char* Caption;
  const char* Text;
};

// Caption and Text differ where the label needs it: "&&" displays as a single ampersand, because
// Qt reads one "&" as a shortcut marker, while a plain "&" is inserted.
constexpr CharacterButton CharacterButtons[] = {
    {"SpeedButton15", "-", "-"},    {"SpeedButton16", "SPACE", " "}, {"SpeedButton17", "SPACE - SPACE", " - "},
    {"SpeedButton19", "[", "["},    {"SpeedButton1", "]", "]"},      {"SpeedButton2", "(", "("},
    {"SpeedButton3", ")", ")"},     {"SpeedButton4", "_", "_"},      {"SpeedButton5", "feat", "feat"},
    {"SpeedButton6", ".", "."},     {"SpeedButton7", "vs", "vs"},    {"SpeedButton8", "&&", "&"},
    {"SpeedButton9", "and", "and"},
};

QToolButton* makeButton(QWidget* Parent, const char* Name, const QString& Caption, const QString& Hint) {
  auto* Button = new QToolButton(Parent);
  Button->setObjectName(QLatin1String(Name));
  Button->setText(Caption);
  Button->setToolTip(Hint);
  Button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  Button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return Button;
}

}  // namespace

TFilenameToTagHelpForm::TFilenameToTagHelpForm(QWidget* Owner) : QWidget(Owner, Qt::Tool) {
  setObjectName(QStringLiteral("FilenameToTagHelpForm"));
  setWindowTitle(QStringLiteral("Quick Help"));
  TScreenFit::Install(this);
  auto* Layout = new QVBoxLayout(this);
  // The window follows its layout, so a collapsed panel shrinks it and an expanded one grows it.
  Layout->setSizeConstraint(QLayout::SetFixedSize);
  Layout->setSpacing(2);

  TagFieldsPanel = new QWidget(this);
  TagFieldsPanel->setObjectName(QStringLiteral("TagFieldsPanel"));
  auto* Fields = new QGridLayout(TagFieldsPanel);
  Fields->setContentsMargins(0, 0, 0, 0);
  int i = 0;
  for (const FieldButton& f : FieldButtons) {
    QToolButton* b = makeButton(TagFieldsPanel, f.Name, QLatin1String(f.Caption), QLatin1String(f.Code));
    b->setCheckable(true);
    const QString Code = QLatin1String(f.Code);
    // Uses clicked, not toggled: setChecked does not emit clicked, so SetCodeButton can change the
    // state without editing the combo text again.
    connect(b, &QToolButton::clicked, this, [this, Code](bool Down) { ToggleCode(Down, Code); });
    // Two columns filled row by row: the fifth button (i = 4) lands in row 2, column 0.
    Fields->addWidget(b, i / 2, i % 2);
    ++i;
  }

  CharactersPanel = new QWidget(this);
  CharactersPanel->setObjectName(QStringLiteral("CharactersPanel"));
  auto* Characters = new QGridLayout(CharactersPanel);
  Characters->setContentsMargins(0, 0, 0, 0);
  i = 0;
  for (const CharacterButton& c : CharacterButtons) {
    const QString Text = QLatin1String(c.Text);
    QToolButton* b =
        makeButton(CharactersPanel, c.Name, QLatin1String(c.Caption), QLatin1Char('"') + Text + QLatin1Char('"'));
    connect(b, &QToolButton::clicked, this, [this, Text] {
      if (TargetCombo_) SetText(TargetCombo_->currentText() + Text);
    });
    Characters->addWidget(b, i / 3, i % 3);
    ++i;
  }

  Layout->addWidget(AddSection(QStringLiteral("TagFieldsHeadingPanel"), QStringLiteral("Tag Fields:"), TagFieldsPanel));
  Layout->addWidget(TagFieldsPanel);
  Layout->addWidget(
      AddSection(QStringLiteral("CharactersHeadingPanel"), QStringLiteral("Characters:"), CharactersPanel));
  Layout->addWidget(CharactersPanel);
}

// Returns only the heading button; the caller adds it and then Body to the layout. The button is
// checked before the connection is made, so Body starts visible without the handler running.
QWidget* TFilenameToTagHelpForm::AddSection(const QString& Name, const QString& Heading, QWidget* Body) {
  auto* Button = new QToolButton(this);
  Button->setObjectName(Name);
  Button->setText(Heading);
  Button->setCheckable(true);
  Button->setChecked(true);
  Button->setArrowType(Qt::DownArrow);
  Button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  Button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(Button, &QToolButton::toggled, this, [Button, Body](bool Open) {
    Button->setArrowType(Open ? Qt::DownArrow : Qt::RightArrow);
    Body->setVisible(Open);
  });
  return Button;
}

void TFilenameToTagHelpForm::SetTargetCombo(QComboBox* ComboBox) { TargetCombo_ = ComboBox; }

// A code without a button is ignored.
void TFilenameToTagHelpForm::SetCodeButton(const QString& Code, bool Down) {
  for (const FieldButton& f : FieldButtons)
    if (Code == QLatin1String(f.Code))
      if (auto* b = TagFieldsPanel->findChild<QToolButton*>(QLatin1String(f.Name))) b->setChecked(Down);
}

// Pressing appends the code at the end; releasing removes just its first occurrence, leaving
// separators behind: "%art - %tit" without "%art" becomes " - %tit".
void TFilenameToTagHelpForm::ToggleCode(bool Down, const QString& Code) {
  if (!TargetCombo_) return;
  QString Text = TargetCombo_->currentText();
  if (Down) {
    Text += Code;
  } else {
    const qsizetype At = Text.indexOf(Code);
    if (At < 0) return;
    Text.remove(At, Code.size());
  }
  SetText(Text);
}

// Needs a target; both callers check for one. On a combo that is not editable, setCurrentText
// selects a matching item, and text that matches none changes nothing.
void TFilenameToTagHelpForm::SetText(const QString& Text) {
  if (TargetCombo_->isEditable())
    TargetCombo_->setEditText(Text);
  else
    TargetCombo_->setCurrentText(Text);
}
