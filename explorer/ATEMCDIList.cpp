/*
 * Shows the track table of a music CD identifier as rows and moves it between a tag, the audio
 * disc in the drive and the list. Load fills the rows from a tag and Get from a disc, Write puts
 * them into a tag, and Verify compares them with a disc without changing anything. The offset
 * column holds the frame where a track ends, not where it starts, and Get, Write and Verify all
 * count on that. Load appends to the rows it finds, so they have to be emptied with Clear or
 * KeepRows before it is called.
 */
#include "explorer/ATEMCDIList.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "explorer/ATEActions.h"
#include "explorer/ATEListView.h"
#include "platform/cd_toc.h"
#include "platform/dialogs.h"
#include "tags/CDInfo.h"
#include "tags/MP3Object.h"
#include "tags/LibraryHelpers.h"

namespace {

// The table holds 99 tracks at most, and the lead-out.
constexpr int kMostRows = 99;

// Pads to two digits, so 7 gives "07"; a longer number such as 100 is not cut.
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
  // The ampersand in the label's text makes a shortcut key, and the buddy is the widget that
  // receives the focus from it.
  Label->setBuddy(MCDIListView);
  KeepMCDICheckBox = new QCheckBox(QStringLiteral("&Keep Music CD identifier"), this);
  KeepMCDICheckBox->setObjectName(QStringLiteral("KeepMCDICheckBox"));

  actGetMCDI = MakeATEAction(this, "actGetMCDI", QStringLiteral("Get"),
                             QStringLiteral("Get music CD identifier from a compact audio disc"),
                             &TATEMCDIList::actGetMCDIExecute);
  actClearMCDI = MakeATEAction(this, "actClearMCDI", QStringLiteral("Remove"),
                               QStringLiteral("Delete the current music CD identifier"),
                               &TATEMCDIList::actClearMCDIExecute);
  actCDDBVerify = MakeATEAction(this, "actCDDBVerify", QStringLiteral("Verify"),
                                QStringLiteral("Check the music CD identifier against the audio disc in the drive"),
                                &TATEMCDIList::actCDDBVerifyExecute);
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
  // No identifier is listed yet.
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

// The length is padded, so 3 minutes 7 seconds shows as "03:07". The offset stays a plain decimal
// number because Write and Verify turn that column's text back into an integer.
void TATEMCDIList::AddRow(int Track, int Minutes, int Seconds, int Offset) {
  AddCheckRow(MCDIListView, {TwoDigits(Track), TwoDigits(Minutes) + u':' + TwoDigits(Seconds), QString::number(Offset)},
              false);
}

void TATEMCDIList::EnableRemove(bool Enabled) {
  actClearMCDI->setEnabled(Enabled);
  actCDDBVerify->setEnabled(Enabled);
}

// Either reason to stop leaves the rows as they are: with "Keep" checked the file's own identifier
// is not read at all.
void TATEMCDIList::Load(const TMP3Object& File) {
  const int count = File.GetMCDITrackCount();
  if (Keep() || count == 0) {
    EnableRemove(false);
    return;
  }
  EnableRemove(true);
  // Tracks count from 1 and stop one short of the count, so a count of 13 gives rows "01" to "12".
  for (int i = 1; i < count; ++i)
    AddCheckRow(MCDIListView, {TwoDigits(i), File.GetMCDITrackTime(i), File.GetMCDITrackOffset(i)}, false);
}

// With no rows the tag is not touched, so a frame it already holds is not removed here.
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
  // A row holds its track's end, which is the next entry's start: row 0 goes to index 1, and index
  // 0 is not set in this loop. Text that is no number would be stored as 0.
  for (int i = 0; i < rows; ++i) Tag.SetMCDITrackOffset(i + 1, Row(i).value(2).toInt());
}

// The rows go before the disc is read, so a failed read leaves the list empty rather than showing
// the former identifier.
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
    // The last track has no next one, so its end is the lead-out; the others end where the next
    // track starts. On a disc of two tracks, with track 2 at frame 15000 and the lead-out at frame
    // 40000, the rows get 15000 and 40000.
    int offset = info.GetLeadOut();
    if (track < tracks) {
      TMSF next;
      info.GetTrackPosition(track + 1, next);
      // The position comes split into its time parts and becomes one frame number, the same unit
      // as the lead-out.
      offset = TCDInfo::MSFToFrames(next);
    }
    AddRow(track, length.Minutes, length.Seconds, offset);
  }
  EnableRemove(true);
  emit Modified();
}

// Empties the rows only; no tag is changed here, and the window learns of the edit through
// Modified.
void TATEMCDIList::actClearMCDIExecute() {
  Clear();
  EnableRemove(false);
  emit Modified();
}

// Checks in stages and reports the first that fails: rows present, disc readable, same number of
// tracks, same end frame for each track. Modified is not emitted, since the rows stay as they are.
void TATEMCDIList::actCDDBVerifyExecute() {
  const auto say = [](const QString& Text, platform::MsgType Type) {
    platform::dialogs().MessageDlg(Text, Type, platform::OK);
  };
  const int rows = RowCount();
  if (rows == 0) {
    say(QStringLiteral("There is no music CD identifier to verify."), platform::MsgType::Information);
    return;
  }
  // The disc's offsets: every track's start, then the lead-out. A row holds where its track
  // ends: the next track's start, for the last track the lead-out.
  const QVector<int> disc = platform::tocOffsets(*platform::openCdToc(CDDevice));
  const QString drive = CDDevice.isEmpty() ? QStringLiteral("the CD-Audio drive") : CDDevice;
  // Even a disc with one track gives two offsets, its start and the lead-out, so fewer than two
  // means there is no track to compare.
  if (disc.size() < 2) {
    say(QStringLiteral("No audio CD could be read in %1.\r\rInsert the disc the music CD identifier was taken from "
                       "and try again.")
            .arg(drive),
        platform::MsgType::Information);
    return;
  }
  const int tracks = int(disc.size()) - 1;
  QString difference;
  // Equal counts also keep the loop below in range: its highest index into the disc's offsets is
  // then the lead-out, the last entry.
  if (rows != tracks) {
    difference = QStringLiteral("The identifier lists %1; the disc has %2.")
                     .arg(CountText(rows, QStringLiteral("track")))
                     .arg(tracks);
  } else {
    // Ends once a difference has been worded, so just the first mismatching track is named. Row i
    // is held against entry i + 1 because entry 0 is the first track's start, which no row
    // contains.
    for (int i = 0; i < rows && difference.isEmpty(); ++i) {
      bool number = false;
      const int offset = Row(i).value(2).toInt(&number);
      // Text that is no number counts as a mismatch; otherwise it would be compared as 0.
      if (!number || offset != disc[i + 1])
        difference = QStringLiteral("Track %1 ends at frame %2 in the identifier and at frame %3 on the disc.")
                         .arg(i + 1)
                         .arg(Row(i).value(2))
                         .arg(disc[i + 1]);
    }
  }
  if (difference.isEmpty())
    say(QStringLiteral("The music CD identifier matches the disc in %1.").arg(drive), platform::MsgType::Information);
  else
    say(QStringLiteral("The music CD identifier does not match the disc in %1.\r\r%2").arg(drive, difference),
        platform::MsgType::Warning);
}
