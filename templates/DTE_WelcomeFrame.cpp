/*
 * Builds the wizard's introduction page in code: a two-column grid with pictures on the left and
 * wrapped text on the right, closed by a check box. Two local helpers share one row counter, so
 * the order of their calls is the layout. The labels carry a "tag" property that the shared
 * interface object uses for styling at the end. The page does not act on the check box itself; its
 * owner sets and reads it through the public pointer.
 */
#include "templates/DTE_WelcomeFrame.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QStyle>

#include "core/UserInterface.h"

TDTE_WelcomeFrame::TDTE_WelcomeFrame(QWidget* Parent) : QWidget(Parent) {
  auto* Layout = new QGridLayout(this);
  int Row = 0;
  // Puts a label in column 1 and moves on to the next row.
  auto addLabel = [&](const QString& Text, int Tag) {
    auto* Label = new QLabel(Text, this);
    Label->setWordWrap(true);
    // The property must be set before StyleLabels runs at the end of the constructor.
    Label->setProperty("tag", Tag);
    Layout->addWidget(Label, Row++, 1);
  };
  // Uses the current row without advancing it, so the picture lands beside the label added next.
  // "Image2" goes into row 1, and the "Overview" label then takes row 1 as well and moves the
  // counter to 2.
  auto addPicture = [&](const char* Name, QStyle::StandardPixmap Kind) {
    auto* Picture = new QLabel(this);
    Picture->setObjectName(QLatin1String(Name));
    Picture->setPixmap(style()->standardIcon(Kind).pixmap(32, 32));
    Layout->addWidget(Picture, Row, 0, Qt::AlignTop);
  };
  addLabel(QStringLiteral("Welcome to the Dynamic Tag Editor"), TUserInterface::TitleTag);
  addPicture("Image2", QStyle::SP_FileDialogDetailedView);
  addLabel(QStringLiteral("Overview"), TUserInterface::BoldTag);
  addLabel(QStringLiteral("The Dynamic Tag Editor will help you tag your files with only your own specified "
                          "tagging-fields visible. You can either use one of Vantor2's pre-defined templates, or you "
                          "can create your own with just the fields you use the most."),
           TUserInterface::MessageTag);
  addPicture("Image3", QStyle::SP_FileDialogInfoView);
  addLabel(QStringLiteral("Related Information"), TUserInterface::BoldTag);
  addLabel(QStringLiteral("Included in the Dynamic Tag Editor is also the Filename To Tag tool, which grabs all the "
                          "information in a filename and puts it in the correct tag-fields."),
           TUserInterface::MessageTag);
  addLabel(QStringLiteral("All existing tag-data will be re-saved even if you don't have that tag-field visible, so "
                          "you will never lose any information from your files."),
           TUserInterface::MessageTag);
  addLabel(QStringLiteral("Note:"), TUserInterface::BoldTag);
  addLabel(QStringLiteral("If you want to be able to reach all the supported tagging-fields in Vantor2 you can use the "
                          "Advanced Tag Editor. (Also note that the Filename To Tag function is available from all "
                          "other tag-editors)"),
           TUserInterface::MessageTag);
  // An empty row takes the spare height, which keeps the texts together at the top and the check
  // box at the bottom. The counter stands at 8 here, so the stretch is row 8 and the check box
  // goes into row 9.
  Layout->setRowStretch(Row++, 1);
  HideStartDialogCheckBox = new QCheckBox(QStringLiteral("&Do not show this dialog next time."), this);
  HideStartDialogCheckBox->setObjectName(QStringLiteral("HideStartDialogCheckBox"));
  Layout->addWidget(HideStartDialogCheckBox, Row, 1);
  Layout->setColumnStretch(1, 1);
  // Styling waits until the labels exist as children of this widget; one added later would miss
  // it. Release pairs with Create.
  TUserInterface* Interface = TUserInterface::Create();
  Interface->StyleLabels(this);
  Interface->Release();
}
