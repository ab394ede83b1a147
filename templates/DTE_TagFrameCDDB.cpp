// The page's CDDB look-up: the file's own table of contents is asked for, and the row of
// its track fills the page's fields as edits.

#include <QGuiApplication>

#include "controls/KZRCombo.h"
#include "controls/KZRGenre.h"
#include "controls/KZRSpeedButtonMonthEdit.h"
#include "controls/KZRSpeedButtonSpin.h"
#include "controls/KZRTrack.h"
#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "online/CDDBHandlerUnit.h"
#include "platform/dialogs.h"
#include "templates/DTE_TagFrameUnit.h"

namespace {

const QString kNotRegistered =
    QStringLiteral("You must register yourself at CDDB to be able to use the CDDB functions.");
const QString kNoMatch = QStringLiteral(
    "CDDB could not found any match for you.\r\rIf you are using the read information from\rMP3 files mode, "
    "please be sure that the files\ris sorted in the same order as they are\ron the original Audio CD.");

// A row that only says that nothing was found.
bool saysNothingFound(const TCDDBTrackItem& Row) {
  // Both conditions are needed: the notice stands in the album column, and a row that has it there
  // but also holds an artist, for instance, still counts as a result.
  if (Row[TCDDBTrackItem::Album] != TCDDBHandler::NoInformationText()) return false;
  for (int c = 0; c < TCDDBTrackItem::ColumnCount; ++c)
    if (c != TCDDBTrackItem::Album && !Row.Texts[size_t(c)].isEmpty()) return false;
  return true;
}

}  // namespace

void TDTE_TagFrame::LookupCDDB() {
  if (FileName.isEmpty()) return;
  // The page's own Settings win over the module's; with neither, the handler runs on its defaults.
  TRegVantor* Store = Settings ? Settings : (module_ ? module_->RegVantor : nullptr);
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  TCDDBHandler Handler(TCDDBHandler::TVersion::Wizard, {FileName}, this);
  if (Store) Handler.ApplySettings(*Store);
  Handler.AutoSortOrder = true;
  Handler.TOCMode = 2;  // the file's own table of contents
  const quint8 Result = Handler.Execute(true);
  // Qt stacks override cursors, so each set needs one restore. It happens before the results are
  // examined, so that the message boxes appear with the normal cursor.
  QGuiApplication::restoreOverrideCursor();

  if (Result == TCDDBHandler::crNotReady) {
    platform::dialogs().MessageDlg(kNotRegistered, platform::MsgType::Information, platform::OK);
    return;
  }
  if (Result == TCDDBHandler::crNoMatchFiles) {
    platform::dialogs().MessageDlg(kNoMatch, platform::MsgType::Information, platform::OK);
    return;
  }
  // Other outcomes, including a filled result without rows, end silently and leave the page
  // untouched.
  if (Result != TCDDBHandler::crFilled || Handler.GetResultCount() == 0) return;
  // The row belongs to Handler, so it must be used up before this function returns.
  const TCDDBTrackItem& Row = Handler.GetResult(0);
  if (saysNothingFound(Row)) return;
  FillFromCDDBRow(Row);
}

void TDTE_TagFrame::FillFromCDDBRow(const TCDDBTrackItem& Row) {
  using C = TCDDBTrackItem;
  // A field the page does not have is skipped, and an empty column leaves what the field shows.
  // The text column decides whether there is a value, while the numbers come from the parsed
  // members.
  if (TKZRTrack* T = TrackField(QStringLiteral("TRCK")); T && !Row[C::Track].isEmpty()) {
    T->SetCurrentTrack(Row.TrackNumber);
    T->SetTotalTrack(Row.TrackCount);
    T->SetSaveField(true);
  }
  if (TKZRTrack* T = TrackField(QStringLiteral("TCD")); T && !Row[C::CD].isEmpty()) {
    T->SetCurrentTrack(Row.CDNumber);
    T->SetTotalTrack(Row.CDCount);
    T->SetSaveField(true);
  }
  const struct {
    C::Column Column;
    const char* FieldId;
  } Texts[] = {
      {C::Album, "TALB"},  {C::AlbumSortOrder, "TASO"}, {C::Artist, "TART"},   {C::ArtistSortOrder, "TARSO"},
      {C::Title, "TITL"},  {C::TitleSortOrder, "TTSO"}, {C::Subtitle, "TSUB"}, {C::Remix, "TREM"},
      {C::Comment, "TCOMM"}, {C::Copyright, "TCOP"},
  };
  // The same holds for the texts: only a non-empty column overwrites a field, so a sparse row
  // cannot wipe what the user already has.
  for (const auto& T : Texts) {
    TKZRCombo* Field = ComboField(QLatin1String(T.FieldId));
    if (Field && !Row[T.Column].isEmpty()) Field->SetEditText(Row[T.Column]);
  }
  if (TKZRSpeedButtonSpin* Y = YearField(QStringLiteral("TRELY"))) {
    const QString Year = Row[C::RelYear];
    if (!Year.isEmpty()) {
      bool Ok = false;
      const int Value = Year.trimmed().toInt(&Ok);
      Y->SetValue(Ok ? Value : 2002);
      Y->SetSaveField(true);
    } else if (!Y->Locked()) {
      Y->SetValue(2002);
      Y->SetSaveField(false);
    }
  }
  if (TKZRGenre* G = GenreField(); G && !Row[C::Genre].isEmpty()) G->SetGenreText(Row[C::Genre]);
}
