/*
 * Lays out a bottom tool bar as spacer, OK and Cancel, and returns both buttons without connecting
 * their signals, which is left to the caller.
 */
#include "core/ToolButtons.h"

#include <QPushButton>
#include <QToolBar>

#include "core/ToolBaseFormUnit.h"

TToolButtons AddOKCancelButtons(TToolBaseForm* Form, const QString& OKName, const QString& CancelName) {
  auto* spacer = new QWidget(Form->BottomToolBar);
  // The expanding policy soaks up the spare width and so pushes the buttons right.
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  Form->BottomToolBar->addWidget(spacer);
  TToolButtons b{new QPushButton(QStringLiteral("OK"), Form), new QPushButton(QStringLiteral("Cancel"), Form)};
  b.OK->setObjectName(OKName);
  b.OK->setDefault(true);
  b.Cancel->setObjectName(CancelName);
  Form->BottomToolBar->addWidget(b.OK);
  Form->BottomToolBar->addWidget(b.Cancel);
  return b;
}
