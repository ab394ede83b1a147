// The value lists of the standard database: one table per kind of tag text, each with one
// text column "content". Every text a user saves in an editor field is remembered and
// offered again in that field's drop-down list.

#include "core/StandardDatabaseDataModuleUnit.h"
#include "platform/database.h"

namespace {

// Table names reach SQL text only from this fixed list, never from a caller.
bool IsValueListTable(const char* table) {
#define VANTOR_VALUE_LIST_TABLE(kind, name) name,
  static const QStringList tables{VANTOR_VALUE_LISTS(VANTOR_VALUE_LIST_TABLE)};
#undef VANTOR_VALUE_LIST_TABLE
  return tables.contains(QLatin1String(table));
}

}  // namespace

void TStandardDatabaseDataModule::AddListValue(const char* Table, const QString& Text) {
  if (Text.isEmpty() || !IsValueListTable(Table)) return;
  try {
    // A text the list holds already (in any case) is simply not added again.
    Connection->execute(QStringLiteral("INSERT OR IGNORE INTO %1 (content) VALUES (?)").arg(QLatin1String(Table)),
                        {Text});
  } catch (const platform::DatabaseError&) {
    // Remembering a value is a convenience: a refused insert must not stop the save that
    // asked for it.
  }
}

void TStandardDatabaseDataModule::GetListValues(const char* Table, QStringList& Strings) {
  Strings.clear();
  if (!IsValueListTable(Table)) return;
  platform::RowSet rows = Connection->query(
      QStringLiteral("SELECT content FROM %1 ORDER BY content, rowid").arg(QLatin1String(Table)));
  while (rows.next()) Strings << rows.text(0);
}

#define VANTOR_DEFINE_VALUE_LIST(kind, table)                                                                  \
  void TStandardDatabaseDataModule::Add##kind##Value(const QString& Text) { AddListValue(table, Text); }       \
  void TStandardDatabaseDataModule::Get##kind##Values(QStringList& Strings) { GetListValues(table, Strings); }
VANTOR_VALUE_LISTS(VANTOR_DEFINE_VALUE_LIST)
#undef VANTOR_DEFINE_VALUE_LIST
