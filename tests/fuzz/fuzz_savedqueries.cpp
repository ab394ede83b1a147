// Saved queries: any bytes read as a saved query's name and criteria or are refused without
// a crash; the criteria read make both list queries, whose condition text holds only the
// program's own words (everything read travels as a bound value); a query that loads is
// saved, loaded and saved again to the same bytes and the same criteria; and the input's
// text as every text of a new query (and its name) comes back exactly.
#include <QDir>
#include <QRegularExpression>
#include <cstdint>

#include "fuzz_support.h"
#include "library/SavedQueryFile.h"
#include "platform/xml.h"

namespace {

void expectOwnWords(const TItemQuery& query) {
  // Column names, operators, parameter marks, parentheses and the words of the builder.
  static const QRegularExpression own(QStringLiteral("^[A-Za-z0-9_.\\s()?=<>!,'%\\\\]*$"));
  if (!own.match(query.Condition).hasMatch() || !own.match(query.OrderBy).hasMatch())
    fuzz::fault("saved query: a condition holds text read from the file");
}

void roundTrip(const TCustomQuery& query, const QString& name) {
  const QString folder = fuzz::scratchPath(QStringLiteral("dbq"));
  QDir().mkpath(folder);
  QString error;
  if (!SavedQueryFile::Save(folder, name, query, &error)) return;
  const QString file = folder + u'/' + SavedQueryFile::FileNameFor(name);
  if (fuzz::readFile(file) != SavedQueryFile::Contents(query, name)) fuzz::fault("saved query: the save is not its contents");
  QString back;
  if (!SavedQueryFile::ReadName(file, &back)) fuzz::fault("saved query: a saved query has no name");
  if (back != name) fuzz::fault("saved query: the name does not come back");
  TCustomQuery again;
  if (!SavedQueryFile::Load(file, again)) fuzz::fault("saved query: a saved query does not load");
  fuzz::expectSameWrite("saved query", SavedQueryFile::Contents(query, name), SavedQueryFile::Contents(again, name));
  if (!(again == query)) fuzz::fault("saved query: a saved query loads as another");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quietDialogs();
  const QByteArray input = fuzz::bytes(data, size);
  const QString file = fuzz::scratchPath(QStringLiteral("in.xml"));
  if (!fuzz::writeFile(file, input)) return 0;

  QString name;
  const bool named = SavedQueryFile::ReadName(file, &name);
  TCustomQuery query;
  if (SavedQueryFile::Load(file, query)) {
    expectOwnWords(CustomQuery::BuildDetailQuery(query));
    expectOwnWords(CustomQuery::BuildMixQuery(query));
    if (named) roundTrip(query, QStringLiteral("q"));
  }

  const QString text = QString::fromUtf8(input);
  if (!platform::xml::isXmlText(text)) return 0;
  TCustomQuery typed;
  typed.All = text;
  for (size_t i = 0; i < typed.Values.size(); ++i) {
    const TCriterionDef& def = CustomQueryCriteria()[i];
    if (!def.Name || !*def.Name) continue;
    TCriterionValue& value = typed.Values[i];
    if (def.Kind == TCriterionKind::Rating) {
      value.Index = int(size % CustomQuery::RatingItems().size());
    } else if (def.Kind == TCriterionKind::Text || def.Kind == TCriterionKind::Number ||
               def.Kind == TCriterionKind::Length) {
      value.Text = text;
      if (def.Kind != TCriterionKind::Text) {
        value.Operator = CustomQuery::Operators().value(qsizetype(size % CustomQuery::Operators().size()));
        value.Text2 = text;
      }
    }
  }
  expectOwnWords(CustomQuery::BuildDetailQuery(typed));
  expectOwnWords(CustomQuery::BuildMixQuery(typed));
  if (!SavedQueryFile::FileNameFor(text).isEmpty()) roundTrip(typed, text);
  return 0;
}
