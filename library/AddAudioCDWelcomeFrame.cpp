/*
 * Builds a static page of word-wrapped text with a check box at the bottom; it only sets the box
 * up, and reading or storing its state is left to the page's owner.
 */
#include "library/AddAudioCDWelcomeFrame.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

#include "core/UserInterface.h"

TAddAudioCDWelcomeFrame::TAddAudioCDWelcomeFrame(QWidget* AOwner) : QFrame(AOwner) {
  setObjectName(QStringLiteral("AddAudioCDWelcomeFrame1"));
  auto* layout = new QVBoxLayout(this);
  const struct {
    const char* text;
    int tag;
  } labels[] = {
      {"Welcome to the Add To Audio-CD Assistant", TUserInterface::TitleTag},
      {"Overview", TUserInterface::BoldTag},
      {"This assistant will help you to add new Audio-CDs to the database.", 0},
      {"In the next step will you be able to...", 0},
      {"Related Information", TUserInterface::BoldTag},
      {"Vantor2 has full support for storing Audio-CDs in the database.", 0},
      {"Each Audio-CD is unique, and is therefore needed to be an own Volume.", 0},
  };
  // Rows appear in table order. A tag of 0 means plain text: the "tag" property is then not set at
  // all.
  for (const auto& l : labels) {
    auto* label = new QLabel(QString::fromUtf8(l.text), this);
    label->setWordWrap(true);
    if (l.tag) label->setProperty("tag", l.tag);
    layout->addWidget(label);
  }
  layout->addStretch(1);
  HideStartDialogCheckBox = new QCheckBox(QStringLiteral("&Do not show this dialog next time."), this);
  HideStartDialogCheckBox->setObjectName(QStringLiteral("HideStartDialogCheckBox"));
  layout->addWidget(HideStartDialogCheckBox);
  // Styling comes last, when the labels exist and carry their tags; the Release pairs with the
  // Create above.
  TUserInterface* ui = TUserInterface::Create();
  ui->StyleLabels(this);
  ui->Release();
}
