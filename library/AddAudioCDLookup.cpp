/*
 * Asks CDDB about the disc in the drive and copies the answer into the adjust page. Run does the
 * whole job in one call and returns a result code; meanwhile running_ points at its local handler,
 * which is how Cancel reaches it. A successful answer fills the volume name and the rows, while
 * any other code leaves them to the disc editor or ends in a message.
 */
#include "library/AddAudioCDLookup.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStringList>

#include "controls/KZRStringGrid.h"
#include "core/RegVantor.h"
#include "library/AddAudioCDAdjustFrame.h"
#include "online/CDDBDiscEditorForm.h"
#include "online/CDDBHandlerUnit.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "tags/CapitalizerUnit.h"

TAddAudioCDLookup::TAddAudioCDLookup(TAddAudioCDAdjustFrame& Page, const QString& CDDevice,
                                     TCapitalizerObject* Capitalizer)
    : page_(Page), device_(CDDevice), capitalizer_(Capitalizer) {}

QString TAddAudioCDLookup::ResultText(quint8 Code) {
  switch (Code) {
    case TCDDBHandler::crNotReady:
      return TCDDBHandler::NotReadyText();
    case TCDDBHandler::crNoCD:
      return TCDDBHandler::NoCDText();
    case TCDDBHandler::crNoMatchCD:
    case TCDDBHandler::crNoMatchFiles:
      return QStringLiteral(
          "CDDB could not found any match for you.\r\rIf you are using the read information from\rMP3 files mode, "
          "please be sure that the files\ris sorted in the same order as they are\ron the original Audio CD.");
    case TCDDBHandler::crError:
      return QStringLiteral("(CDDB) Internal Error.");
    default:
      return QStringLiteral("Operation cancelled");
  }
}

quint8 TAddAudioCDLookup::Run() {
  // A second call during a look-up returns at once and leaves the running one alone.
  if (running_) return TCDDBHandler::crCancelled;
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });

  // One placeholder file per track, so that the handler lays out one row per track.
  QStringList files;
  // Numbered from 0, so the first row becomes "track00.cda". The list also limits how many rows
  // are written back below.
  for (int r = 0; r < page_.KZRStringGrid->rowCount(); ++r)
    files << QStringLiteral("track%1.cda").arg(r, 2, 10, QLatin1Char('0'));
  TCDDBHandler handler(TCDDBHandler::TVersion::Wizard, files);
  try {
    TRegVantor settings;
    handler.ApplySettings(settings);
  } catch (const platform::RegistryError&) {
    // Without readable settings no server is set: the handler reports that.
  }
  handler.TOCMode = 0;
  handler.PadNumbers = true;
  handler.AutoSortOrder = true;
  handler.CDDevice = device_;

  running_ = &handler;
  // The mask drops the top bit, so 0x83 is compared as 3. running_ is reset right after, because
  // handler is a local object that Cancel must not reach once Run has returned.
  const quint8 code = handler.Execute(true) & 127;
  running_ = nullptr;
  if (code != TCDDBHandler::crFilled) {
    // Override cursors form a stack. The wait cursor is taken off while the user answers a dialog
    // and put back afterwards, so that the guard's own restore still has one to remove.
    QApplication::restoreOverrideCursor();
    // A disc the server does not know can be entered and submitted instead.
    if (code != TCDDBHandler::crNoMatchCD || !TCDDBDiscEditorForm::HandleUnmatchedTOC(&page_, handler))
      platform::dialogs().MessageDlg(ResultText(code), platform::MsgType::Information, platform::MsgButton::OK);
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    return code;
  }
  page_.VolumeNameEdit->setText(handler.GetDiscCaption());
  // The smaller count wins: with 12 rows and 10 results, rows 0 to 9 are written and the last two
  // stay as they are.
  const int rows = qMin(int(files.size()), handler.GetResultCount());
  for (int r = 0; r < rows; ++r) CopyRow(r, handler.GetResult(r));
  page_.UpdateLibraryState();
  return code;
}

void TAddAudioCDLookup::Cancel() {
  if (running_) running_->Cancel();
}

// In a row that was found, the listed texts and the year replace the old cells even when they are
// empty; only an empty BPM leaves its cell unchanged. Year and BPM skip the capitalizer.
void TAddAudioCDLookup::CopyRow(int Row, const TCDDBTrackItem& Item) {
  // A row the look-up could not fill keeps what the user typed.
  if (Item[TCDDBTrackItem::Album] == TCDDBHandler::NoInformationText()) return;
  using C = TCDDBTrackItem;
  // A column value indexes both the item and the grid, so the grid's columns must keep the order
  // of TCDDBTrackItem.
  for (C::Column c : {C::Track, C::CD, C::Album, C::AlbumSortOrder, C::Artist, C::ArtistSortOrder, C::Title,
                      C::TitleSortOrder, C::Subtitle, C::Remix, C::Genre, C::Language, C::Comment, C::Copyright,
                      C::Lyrics})
    page_.SetCellText(Row, c, capitalizer_ ? capitalizer_->Capitalize(Item[c], true) : Item[c]);
  page_.SetCellText(Row, C::RelYear, Item[C::RelYear]);
  if (!Item[C::BPM].isEmpty()) page_.SetCellText(Row, C::BPM, Item[C::BPM]);
}
