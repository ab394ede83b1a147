#include "explorer/ATEMCDIList.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "explorer/ATEActions.h"
#include "explorer/ATEListView.h"
#include "platform/dialogs.h"
#include "tags/CDInfo.h"
#include "tags/MP3Object.h"

namespace {

// The table holds 99 tracks at most, and the lead-out.
constexpr int kMostRows = 99;

QString TwoDigits(int Value) { return QStringLiteral("%1").arg(Value, 2, 10, QLatin1Char('0')); }

}  // namespace

TATEMCDIList::TATEMCDIList(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("MCDIPanel"));
  Label = new QLabel(QStringLiteral("Music CD &identifier"), this);
  Label->setObjectName(QStringLiteral("lblMCDI"));
  ToolBar = new QToolBar(this);
  ToolBar->setObjectName(QStringLiteral("MCDIToolBar"));
  MCDIListView = NewCheckListView(QStringLiteral("MCDIListView"),
                                  {QStringLiteral("Track"), QStringLiteral("Length"), QStringLiteral("Offset")}, false,
                                  this);
  Label->setBuddy(MCDIListView);
  KeepMCDICheckBox = new QCheckBox(QStringLiteral("&Keep Music CD identifier"), this);
  KeepMCDICheckBox->setObjectName(QStringLiteral("KeepMCDICheckBox"));

  actGetMCDI = MakeATEAction(this, "actGetMCDI", QStringLiteral("Get"),
                             QStringLiteral("Get music CD identifier from a compact audio disc"),
                             &TATEMCDIList::actGetMCDIExecute);
  actClearMCDI = MakeATEAction(this, "actClearMCDI", QStringLiteral("Remove"),
                               QStringLiteral("Delete the current music CD identifier"),
                               &TATEMCDIList::actClearMCDIExecute);
  actCDDBVerify = MakeUnavailableATEAction(this, "actCDDBVerify", QStringLiteral("Verify"));
  ToolBar->addActions({actGetMCDI, actClearMCDI, actCDDBVerify});

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* top = new QHBoxLayout;
  top->addWidget(Label);
  top->addStretch();
  top->addWidget(ToolBar);
  layout->addLayout(top);
  layout->addWidget(MCDIListView, 1);
  layout->addWidget(KeepMCDICheckBox);
  EnableRemove(false);
}

TATEMCDIList::~TATEMCDIList() = default;

int TATEMCDIList::RowCount() const { return MCDIListView->topLevelItemCount(); }

QStringList TATEMCDIList::Row(int Index) const { return RowTexts(MCDIListView, Index); }

void TATEMCDIList::Clear() { MCDIListView->clear(); }

bool TATEMCDIList::Keep() const { return KeepMCDICheckBox->isChecked(); }

void TATEMCDIList::KeepRows() {
  if (!Keep()) Clear();
}

void TATEMCDIList::AddRow(int Track, int Minutes, int Seconds, int Offset) {
  AddCheckRow(MCDIListView, {TwoDigits(Track), TwoDigits(Minutes) + u':' + TwoDigits(Seconds), QString::number(Offset)},
              false);
}

// CDDB verification comes with CDDB; until then it stays disabled whatever the rows.
void TATEMCDIList::EnableRemove(bool Enabled) { actClearMCDI->setEnabled(Enabled); }

void TATEMCDIList::Load(const TMP3Object& File) {
  const int count = File.GetMCDITrackCount();
  if (Keep() || count == 0) {
    EnableRemove(false);
    return;
  }
  EnableRemove(true);
  for (int i = 1; i < count; ++i)
    AddCheckRow(MCDIListView, {TwoDigits(i), File.GetMCDITrackTime(i), File.GetMCDITrackOffset(i)}, false);
}

void TATEMCDIList::Write(TMP3Object& Tag) const {
  const int rows = RowCount();
  if (rows == 0) return;
  if (rows >= kMostRows) {
    platform::dialogs().MessageDlg(
        QStringLiteral("Error: The MCDI options seems to be wrong. MCDI could not be included."),
        platform::MsgType::Warning, platform::OK);
    return;
  }
  // The rows are the tracks; the table has one entry more, the first track's start.
  Tag.SetMCDITrackCount(rows);
  for (int i = 0; i < rows; ++i) Tag.SetMCDITrackOffset(i + 1, Row(i).value(2).toInt());
}

void TATEMCDIList::actGetMCDIExecute() {
  Clear();
  TCDInfo info(CDDevice);
  const int tracks = info.GetTrackCount();
  if (tracks == 0) {
    platform::dialogs().MessageDlg(
        QStringLiteral("The CD-TOC could not be correctly read.\r\rIf you constantly receive this message,\ryou "
                       "should try to change which drive that\ris selected as Audio-CD drive from preferences."),
        platform::MsgType::Information, platform::OK);
    EnableRemove(false);
    return;
  }
  for (int track = 1; track <= tracks; ++track) {
    TMSF length;
    info.GetTrackLength(track, length);
    int offset = info.GetLeadOut();
    if (track < tracks) {
      TMSF next;
      info.GetTrackPosition(track + 1, next);
      offset = TCDInfo::MSFToFrames(next);
    }
    AddRow(track, length.Minutes, length.Seconds, offset);
  }
  EnableRemove(true);
  emit Modified();
}

void TATEMCDIList::actClearMCDIExecute() {
  Clear();
  EnableRemove(false);
  emit Modified();
}
