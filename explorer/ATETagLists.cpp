/*
 * Creates the editor's list panels and passes calls that concern several of them on to each, while
 * their Modified signals all end in one call that marks the host's current item as modified.
 */
#include "explorer/ATETagLists.h"

#include <QWidget>

#include "explorer/ATEHost.h"
#include "explorer/ATEMCDIList.h"
#include "explorer/ATEPictureList.h"
#include "explorer/ATETextList.h"

TATETagLists::TATETagLists(IATEHost& Host, const TLANObject& Languages, QWidget* Window)
    : QObject(Window), host_(Host) {
  setObjectName(QStringLiteral("ATETagLists"));
  USLT = new TATETextList(TATETextKind::USLT, Languages, Window);
  COMM = new TATETextList(TATETextKind::COMM, Languages, Window);
  TXXX = new TATETextList(TATETextKind::TXXX, Languages, Window);
  WXXX = new TATETextList(TATETextKind::WXXX, Languages, Window);
  // The lambda refers to the host object itself, not to the constructor's parameter, so it stays
  // usable after the constructor as long as the host lives.
  Pictures = new TATEPictureList([&Host] { return Host.TemporaryFolder(); }, Window);
  MCDI = new TATEMCDIList(Window);
  auto modified = [this] { host_.SetCurrentModified(true); };
  for (TATETextList* List : {USLT, COMM, TXXX, WXXX}) connect(List, &TATETextList::Modified, this, modified);
  connect(Pictures, &TATEPictureList::Modified, this, modified);
  connect(MCDI, &TATEMCDIList::Modified, this, modified);
}

TATETagLists::~TATETagLists() = default;

void TATETagLists::KeepCheckedListItems() {
  for (TATETextList* List : {USLT, COMM, TXXX, WXXX}) List->KeepCheckedRows();
  Pictures->KeepCheckedRows();
  MCDI->KeepRows();
}

bool TATETagLists::HasCheckedRows() const {
  return USLT->HasCheckedRows() || COMM->HasCheckedRows() || TXXX->HasCheckedRows() || WXXX->HasCheckedRows() ||
         Pictures->HasCheckedRows();
}

// Index 2 is the Content column, after Language and Description; an empty list is tested first
// because Row(0) needs a row.
QString TATETagLists::FirstCommentText() const { return COMM->RowCount() > 0 ? COMM->Row(0).value(2) : QString(); }

void TATETagLists::ClearSongPage() { USLT->Clear(); }

void TATETagLists::ClearPicturesPage() { Pictures->Clear(); }

// The lyrics list is not among these, as it stands on the Song page and is cleared by
// ClearSongPage.
void TATETagLists::ClearUserPage() {
  for (TATETextList* List : {COMM, TXXX, WXXX}) List->Clear();
}
