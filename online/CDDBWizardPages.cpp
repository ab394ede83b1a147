/*
 * Builds the wizard's four pages as plain widgets with no step logic of their own. The wizard form
 * reads and sets their public controls, connects most of them, and fills them from the stored
 * settings after construction. What a constructor sets is thus the state that holds until then, or
 * when the settings cannot be read. Child widgets belong to their page through Qt's parent
 * ownership, so nothing here is deleted by hand.
 */
#include "online/CDDBWizardPages.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/KZRStringGrid.h"
#include "core/UserInterface.h"
#include "controls/NamedWidgets.h"

using NamedWidgets::button;
using NamedWidgets::named;

namespace {

// Adds a wrapping label at the end of the layout and stores its kind in the "tag" property, set
// before the page's labels are styled. Callers that give no tag get an ordinary message text.
QLabel* AddLabel(QWidget* Parent, QBoxLayout* Layout, const QString& Text, int Tag = TUserInterface::MessageTag) {
  auto* Label = new QLabel(Text, Parent);
  Label->setWordWrap(true);
  Label->setProperty("tag", Tag);
  Layout->addWidget(Label);
  return Label;
}

// Called at the end of a constructor, once the page's labels exist. Create is paired with Release,
// so the interface pointer must not be kept after the call.
void StyleLabels(QWidget* Page) {
  TUserInterface* Interface = TUserInterface::Create();
  Interface->StyleLabels(Page);
  Interface->Release();
}

// The action starts unchecked; the wizard's ReadSettings gives it its stored state. Parent owns
// it.
QAction* CheckAction(QObject* Parent, const char* Name, const QString& Caption) {
  auto* Action = named(new QAction(Caption, Parent), Name);
  Action->setCheckable(true);
  return Action;
}

}  // namespace

// Shared by the disabled buttons on the welcome and results pages, so that both give the same
// reason.
QString CDDBNotOfferedHint() { return QStringLiteral("CDDB servers do not offer this"); }

// Only the proxy button does something here, and the wizard connects it. The page has no influence
// on the look-up itself.
TCDDDBW_WelcomeFrame::TCDDDBW_WelcomeFrame(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("CDDDBW_WelcomeFrame"));
  auto* Layout = new QVBoxLayout(this);
  AddLabel(this, Layout, QStringLiteral("Welcome to the CDDB Wizard"), TUserInterface::TitleTag);
  AddLabel(this, Layout, QStringLiteral("Overview"), TUserInterface::BoldTag);
  AddLabel(this, Layout,
           QStringLiteral("The CDDB wizard will help you to automatically tag your files by using information from the "
                          "CDDB Database on the Internet. This wizard will therefore require an online connection to "
                          "the Internet. "));
  AddLabel(this, Layout, QStringLiteral("Related Information"), TUserInterface::BoldTag);
  AddLabel(this, Layout,
           QStringLiteral("CDDB data retrieval is also available for single files from the Advanced Tag Editor and the "
                          "Dynamic Tag Editor."));
  auto* Buttons = new QHBoxLayout;
  RegisterAccountButton = button(this, "RegisterAccountButton", QStringLiteral("Register Account"));
  // CDDB servers take queries without an account.
  RegisterAccountButton->setEnabled(false);
  RegisterAccountButton->setToolTip(CDDBNotOfferedHint());
  // The wizard form opens the proxy dialog on a click; this page only provides the button.
  ProxyButton = button(this, "ProxyButton", QStringLiteral("Configure Proxy-Server"));
  Buttons->addWidget(RegisterAccountButton);
  Buttons->addWidget(ProxyButton);
  Buttons->addStretch(1);
  Layout->addLayout(Buttons);
  Layout->addStretch(1);
  // When checked, the wizard's Start begins at the TOC page. The page can still be reached with
  // Back, so the choice can be undone there.
  HideStartDialogCheckBox =
      named(new QCheckBox(QStringLiteral("&Do not show this dialog next time."), this), "HideStartDialogCheckBox");
  Layout->addWidget(HideStartDialogCheckBox);
  StyleLabels(this);
}

// Offers three ways to identify the disc and the options for filling the rows. RunQuery reads the
// mode, padding and sort order when the query starts; FillResults reads the capitalizer box when
// it fills the grid.
TCDDBW_SelectTOCFrame::TCDDBW_SelectTOCFrame(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("CDDBW_SelectTOCFrame"));
  auto* Layout = new QVBoxLayout(this);
  // Makes one choice with its explanation below. All radio buttons get this page as parent, and Qt
  // makes radio buttons with the same parent exclusive, so no button group is needed.
  const auto mode = [&](const char* Name, const QString& Caption, const QString& Explanation) {
    auto* Radio = named(new QRadioButton(Caption, this), Name);
    Layout->addWidget(Radio);
    QLabel* Label = AddLabel(this, Layout, Explanation);
    // Indents the explanation by 20 pixels to set it below its radio button, with 6 pixels of
    // space before the next choice.
    Label->setContentsMargins(20, 0, 0, 6);
    return Radio;
  };
  // Mode 0 in TOCMode and SetTOCMode; the two buttons after it are modes 1 and 2. The numbers are
  // stored in the settings and also index the wizard's query texts, so they must not be
  // renumbered.
  AudioCDRadioButton =
      mode("AudioCDRadioButton", QStringLiteral("Get Disc Information from &Audio-CD"),
           QStringLiteral("This setting requires you to have the original Audio CD inserted into your CD-Drive."));
  MP3RadioButton = mode("MP3RadioButton", QStringLiteral("Get Disc Information from the &Audio files"),
                        QStringLiteral("This setting is useful when you haven't the original Audio CD inserted in "
                                       "your CD-Drive."));
  FilenameRadioButton = mode("FilenameRadioButton", QStringLiteral("Direct &file reading."),
                             QStringLiteral("The information will be read from the file."));
  AddLabel(this, Layout,
           QStringLiteral("You can not submit disc information when you get information from the MP3 file or from "
                          "Direct File Reading."));
  AddLabel(this, Layout, QStringLiteral("Using Get Information From CD will give you the best results."));
  AddLabel(this, Layout,
           QStringLiteral("The Audio-CD mode and the MP3 mode is ment to be used with complete albums, where the "
                          "selected files must be in the same  order as they are on their original CD."));
  AddLabel(this, Layout,
           QStringLiteral("Direct file reading is useful when you have misc. files selected, either from a complete "
                          "album or as single tracks in no particular order. (This method is slower than the two other "
                          "methods)"));
  auto* Options = named(new QGroupBox(QStringLiteral("Options"), this), "OptionsGroupBox");
  auto* OptionsLayout = new QVBoxLayout(Options);
  UsePaddingCheckBox =
      named(new QCheckBox(QStringLiteral("Pad track and CD with a leading zero"), Options), "UsePaddingCheckBox");
  AutoSortCheckBox = named(new QCheckBox(QStringLiteral("Automatic fill in sort order"), Options), "AutoSortCheckBox");
  UseCapitalizerCheckBox = named(new QCheckBox(QStringLiteral("Use Capitalizer"), Options), "UseCapitalizerCheckBox");
  for (QCheckBox* Box : {UsePaddingCheckBox, AutoSortCheckBox, UseCapitalizerCheckBox}) OptionsLayout->addWidget(Box);
  Layout->addWidget(Options);
  Layout->addStretch(1);
  // Ensures that one mode is selected even when no stored mode can be read.
  AudioCDRadioButton->setChecked(true);
}

// Audio CD is the fallback, so the result is 0, 1 or 2 even if no button were checked. The wizard
// relies on this range when it indexes its mode texts.
int TCDDBW_SelectTOCFrame::TOCMode() const {
  if (MP3RadioButton->isChecked()) return 1;
  if (FilenameRadioButton->isChecked()) return 2;
  return 0;
}

// The inverse of TOCMode. A number other than 1 or 2, say 7 from the settings, selects the audio
// CD. Checking one button clears the others.
void TCDDBW_SelectTOCFrame::SetTOCMode(int Mode) {
  (Mode == 1 ? MP3RadioButton : Mode == 2 ? FilenameRadioButton : AudioCDRadioButton)->setChecked(true);
}

// Shown while the request runs. The heading stays as it is; the wizard writes the mode and then
// the file being processed into ProgressLabel.
TCDDBW_ProgressFrame::TCDDBW_ProgressFrame(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("CDDBW_ProgressFrame"));
  auto* Layout = new QVBoxLayout(this);
  // Together with the stretch of 2 at the end, this leaves one third of the spare height above the
  // texts and two thirds below.
  Layout->addStretch(1);
  HeaderLabel = AddLabel(this, Layout, QStringLiteral("Querying CDDB Server. Please Wait."), TUserInterface::TitleTag);
  HeaderLabel->setObjectName(QStringLiteral("HeaderLabel"));
  ProgressLabel = AddLabel(this, Layout, QString());
  ProgressLabel->setObjectName(QStringLiteral("ProgressLabel"));
  Layout->addStretch(2);
  StyleLabels(this);
}

// Holds the editable grid, the note about the file order and the settings menu. The wizard sets
// the columns, fills the rows, and reads the save and merge actions when it applies the tags.
TCDDBW_ResultsFrame::TCDDBW_ResultsFrame(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("CDDBW_ResultsFrame"));
  auto* Layout = new QVBoxLayout(this);
  KZRStringGrid = named(new TKZRStringGrid(this), "KZRStringGrid");
  // The grid alone has a stretch factor here, so it takes the extra height when the window grows.
  Layout->addWidget(KZRStringGrid, 1);
  // Shown while the files' own track numbers disagree with the rows they get.
  auto* Order = new QHBoxLayout;
  OrderLabel = named(new QLabel(this), "OrderLabel");
  OrderLabel->setWordWrap(true);
  OrderLabel->setStyleSheet(QStringLiteral("color: #b00000;"));
  OrderButton = button(this, "OrderButton", QStringLiteral("&Order By Track Numbers"));
  Order->addWidget(OrderLabel, 1);
  Order->addWidget(OrderButton);
  Layout->addLayout(Order);
  // Both stay hidden until the wizard's ShowOrderNote finds a mismatch, so direct file reading
  // never shows them.
  OrderLabel->hide();
  OrderButton->hide();

  // The wizard forwards each toggle to the grid and stores the state when it closes.
  actUseCapitalizer = CheckAction(this, "actUseCapitalizer", QStringLiteral("&Use Capitalizer"));
  actSaveID31 = CheckAction(this, "actSaveID31", QStringLiteral("&Save ID3 v1.x Tags"));
  // Unchecked, the tags are built from the rows alone and the files' other frames are lost. The
  // settings keep the opposite value, "overwrite".
  actMergeWithExisting = CheckAction(this, "actMergeWithExisting", QStringLiteral("&Merge With Existing Tags"));
  actConfigureCapitalizer = named(new QAction(QStringLiteral("Configure Capitalizer..."), this), "actConfigureCapitalizer");
  // The page is the menu's parent because setMenu below does not take ownership.
  auto* Menu = named(new QMenu(this), "SettingsPopupMenu");
  Menu->addActions({actUseCapitalizer, actSaveID31});
  Menu->addSeparator();
  Menu->addActions({actMergeWithExisting, actConfigureCapitalizer});

  auto* Buttons = new QHBoxLayout;
  MusicBrowserButton = button(this, "MusicBrowserButton", QStringLiteral("CDDB Music Browser"));
  ApplyToColumnButton = button(this, "ApplyToColumnButton", QStringLiteral("Apply To Column"));
  EditContentButton = button(this, "EditContentButton", QStringLiteral("Edit CDDB Content"));
  MusicBrowserButton->setEnabled(false);
  MusicBrowserButton->setToolTip(CDDBNotOfferedHint());
  // Enabled by the wizard for a disc read from the audio CD: only its entry can be submitted.
  EditContentButton->setEnabled(false);
  EditContentButton->setToolTip(QStringLiteral("Correct the disc's entry and submit it to the CDDB server"));
  SettingsButton = named(new QToolButton(this), "SettingsButton");
  SettingsButton->setText(QStringLiteral("Settings"));
  // A click opens the menu at once; the button has no action of its own.
  SettingsButton->setPopupMode(QToolButton::InstantPopup);
  SettingsButton->setMenu(Menu);
  Buttons->addWidget(MusicBrowserButton);
  Buttons->addWidget(ApplyToColumnButton);
  Buttons->addWidget(EditContentButton);
  Buttons->addStretch(1);
  Buttons->addWidget(SettingsButton);
  Layout->addLayout(Buttons);
  // The one connection made here: it needs only the grid and this button, not the wizard's state.
  connect(ApplyToColumnButton, &QPushButton::clicked, KZRStringGrid, &TKZRStringGrid::FillDownSelected);
}
