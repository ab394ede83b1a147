// The database explorer's commands of its "Search" page: they run, save, load and clear
// the query builder's criteria.

#include <QAction>
#include <QComboBox>

#include "core/RegVantor.h"
#include "core/ViewFrameSupport.h"
#include "library/CustomQueryFrameUnit.h"
#include "library/DBEViewBaseFrameUnit.h"
#include "platform/dialogs.h"

namespace {

// The query folder of the settings ("DBQ" under Preferences\Paths), created when missing.
QString QueryFolder(TRegVantor* Settings) {
  return ReadViewText(Settings, [](TRegVantor& R) { return R.GetDBQPath(); }, {});
}

}  // namespace

void TDBEViewBaseFrame::actCustomSQLExecute() {
  const TItemQuery Tracks = CustomQueryFrame1->BuildDetailQuery();
  if (!Tracks.IsEmpty()) ExecuteQuery(Tracks, false);
  if (!actSearchInMixedTracks->isChecked()) return;
  const TItemQuery Songs = CustomQueryFrame1->BuildMixQuery();
  if (!Songs.Condition.isEmpty()) ExecuteMixQuery(Songs);
}

void TDBEViewBaseFrame::actSaveDBQueryExecute() {
  QString Name;
  if (!platform::dialogs().InputQuery(QStringLiteral("Select a name for the query"), QStringLiteral("Name: "), Name))
    return;
  CustomQueryFrame1->SaveQuery(QueryFolder(SettingsStore()), Name);
}

void TDBEViewBaseFrame::actLoadDBQueryExecute() {
  CustomQueryFrame1->LoadQuery(QueryFolder(SettingsStore()));
  ConditionComboBox->setCurrentIndex(CustomQueryFrame1->Operator == QLatin1String("AND") ? 0 : 1);
}

void TDBEViewBaseFrame::actClearDBQExecute() { CustomQueryFrame1->ClearQuery(); }

void TDBEViewBaseFrame::ConditionComboBoxChange(int Index) {
  CustomQueryFrame1->Operator = Index == 1 ? QStringLiteral("OR") : QStringLiteral("AND");
  actCustomSQL->trigger();
}
