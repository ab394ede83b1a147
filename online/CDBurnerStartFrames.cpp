/*
 * Builds the two opening pages out of labels, radio buttons and a check box. Each constructor adds
 * its widgets from top to bottom and styles the labels at the very end. The options page stores no
 * choice of its own: AutomaticMode and Mode read the radio buttons whenever they are asked, so the
 * answer follows the user's last click.
 */
#include "online/CDBurnerStartFrames.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/UserInterface.h"
#include "online/CDBurnerWidgets.h"

using CDBurnerWidgets::named;
using CDBurnerWidgets::taggedLabel;

namespace {

// Each page gets its own box, yet both carry the same object name: a search by name from a common
// parent can find either, so search within the page. The "&" makes D the shortcut key.
QCheckBox* hideCheckBox(QWidget* Parent) {
  return named(new QCheckBox(QStringLiteral("&Do not show this dialog next time."), Parent), "HideStartDialogCheckBox");
}

// Has to be called last in a constructor, as a label added afterwards would miss its styling. Each
// Create is paired with a Release.
void styleLabels(QWidget* Frame) {
  TUserInterface* Interface = TUserInterface::Create();
  Interface->StyleLabels(Frame);
  Interface->Release();
}

// A radio button with its explanation below it.
QRadioButton* option(QVBoxLayout* Layout, const char* Name, const QString& Caption, const QString& Hint) {
  // The button is made without a parent; adding it to the layout gives it the group box that the
  // layout belongs to. Radio buttons exclude each other among children of the same parent, so this
  // is also what forms the pair. The label below gets its parent in the same way.
  auto* Button = named(new QRadioButton(Caption), Name);
  Layout->addWidget(Button);
  auto* Label = taggedLabel(Hint, TUserInterface::MessageTag, nullptr);
  // The left margin of 22 indents the explanation beneath the button's caption; the 6 below set it
  // apart from the next option.
  Label->setContentsMargins(22, 0, 0, 6);
  Layout->addWidget(Label);
  return Button;
}

}  // namespace

TCDB_WelcomeFrame::TCDB_WelcomeFrame(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("CDB_WelcomeFrame"));
  auto* Layout = new QVBoxLayout(this);
  Layout->addWidget(taggedLabel(QStringLiteral("Welcome to the CD Burner Wizard"), TUserInterface::TitleTag, this));
  Layout->addWidget(taggedLabel(QStringLiteral("Overview"), TUserInterface::BoldTag, this));
  Layout->addWidget(taggedLabel(
      QStringLiteral("This wizard will help you to burn your MP3 files on a CD-R or CD-RW record. You can let the wizard "
                     "automatically fill the CD to the max by specifying the total size of the CD (i.e. 650 or 700 MB)."),
      TUserInterface::MessageTag, this));
  Layout->addWidget(taggedLabel(QStringLiteral("Related Information"), TUserInterface::BoldTag, this));
  Layout->addWidget(taggedLabel(
      QStringLiteral("If the CD Burner Wizard does not recognize your CD burner device, your user may lack access to "
                     "it: the drive's device file (such as /dev/sr0) must be readable and writable for you, which "
                     "usually means being a member of the group that owns it (such as \"cdrom\"). Log in again after "
                     "joining the group. To write an image file instead, enter \"stdio:\" followed by its path as the "
                     "CD device."),
      TUserInterface::MessageTag, this));
  // The stretch takes up the spare height and so keeps the check box at the bottom of the page.
  Layout->addStretch(1);
  HideStartDialogCheckBox = hideCheckBox(this);
  Layout->addWidget(HideStartDialogCheckBox);
  styleLabels(this);
}

TCDB_OptionsFrame::TCDB_OptionsFrame(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("CDB_OptionsFrame"));
  auto* Layout = new QVBoxLayout(this);
  // Each question has a group box of its own, which makes two independent pairs: choosing a
  // creation mode leaves the directory or file choice untouched.
  auto* Creation = new QGroupBox(QStringLiteral("CD Creation Mode"), this);
  auto* CreationLayout = new QVBoxLayout(Creation);
  AutomaticModeRadioButton =
      option(CreationLayout, "AutomaticModeRadioButton", QStringLiteral("Use Automatic CD creating mode"),
             QStringLiteral("Select the root dir which includes sub-dirs with your MP3 files and the Wizard does the rest."));
  AdvancedModeRadioButton = option(CreationLayout, "AdvancedModeRadioButton",
                                   QStringLiteral("Use Advanced CD creating mode"), QStringLiteral("Manually select all dirs"));
  // One button is ticked from the start, and a click on a ticked exclusive button does not untick
  // it, so the pair always has an answer.
  AutomaticModeRadioButton->setChecked(true);
  Layout->addWidget(Creation);

  auto* Kind = new QGroupBox(QStringLiteral("Directory/File Mode"), this);
  auto* KindLayout = new QVBoxLayout(Kind);
  DirectoryModeButton =
      option(KindLayout, "DirectoryModeButton", QStringLiteral("Use Directory mode"),
             QStringLiteral("Select whole directories that holds MP3 files and burn the directory structure."));
  FileModeButton = option(KindLayout, "FileModeButton", QStringLiteral("Use Single file mode"),
                          QStringLiteral("Select one or more directories including MP3 files"));
  DirectoryModeButton->setChecked(true);
  Layout->addWidget(Kind);
  Layout->addStretch(1);
  HideStartDialogCheckBox = hideCheckBox(this);
  Layout->addWidget(HideStartDialogCheckBox);
  styleLabels(this);
}

bool TCDB_OptionsFrame::AutomaticMode() const { return AutomaticModeRadioButton->isChecked(); }

// The numbers match the Mode parameter of TCDB_BurnFrame::Options, where 1 lays the disc out as
// files and other values as folders.
int TCDB_OptionsFrame::Mode() const { return FileModeButton->isChecked() ? 1 : 0; }
