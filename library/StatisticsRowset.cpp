/*
 * Counts how often each value of a column occurs, and carries the counts through an XML rowset
 * file and back. CountStatisticsGroups runs the statement for the scope and gathers the rows into
 * groups; StatisticsRowsetBytes writes these as attributes of row elements, and
 * ReadStatisticsRowset builds the same list from such a file. SortStatisticsGroups orders a list
 * in place and is independent of the other steps. No state is kept between calls.
 */
#include "library/StatisticsRowset.h"

#include <QHash>
#include <algorithm>

#include "core/StatisticsQuery.h"
#include "platform/database.h"
#include "platform/xml.h"

namespace {

bool IsYearColumn(const QString& Column) {
  return Column.compare(QLatin1String("recyear"), Qt::CaseInsensitive) == 0 ||
         Column.compare(QLatin1String("relyear"), Qt::CaseInsensitive) == 0;
}

// One character of an attribute value as ISO-8859-1 bytes: the markup characters as
// entity references ("&" among them, so nothing is escaped twice), white space other than
// the blank as character references (a reader would fold it into blanks), anything above
// U+00FF as a character reference.
void AppendAttributeChar(QByteArray& Out, char32_t Code) {
  switch (Code) {
    case U'&': Out += "&amp;"; return;
    case U'<': Out += "&lt;"; return;
    case U'>': Out += "&gt;"; return;
    case U'\'': Out += "&apos;"; return;
    case U'"': Out += "&quot;"; return;
    case U'\t': case U'\n': case U'\r':
      Out += "&#" + QByteArray::number(quint32(Code)) + ';';
      return;
    default: break;
  }
  // XML 1.0 has no place for the remaining control characters, for surrogates or for U+FFFE and
  // U+FFFF, not even as references. The replacement U+FFFD lies above U+00FF, so it is written as
  // a reference below.
  const bool Allowed = Code >= 0x20 && Code != 0xFFFE && Code != 0xFFFF && !(Code >= 0xD800 && Code <= 0xDFFF);
  if (!Allowed) Code = 0xFFFD;
  // U+00E9 becomes the single byte E9, which matches the encoding named in the XML declaration;
  // U+20AC becomes "&#8364;".
  if (Code <= 0xFF) Out += char(Code);
  else Out += "&#" + QByteArray::number(quint32(Code)) + ';';
}

// Works on whole code points: U+1F600 is two units in a QString but must become the one reference
// "&#128512;".
QByteArray AttributeBytes(const QString& Text) {
  QByteArray Out;
  for (const char32_t Code : Text.toUcs4()) AppendAttributeChar(Out, Code);
  return Out;
}

// Two whole numbers compare by value, so "9" comes before "10", which a comparison as text would
// reverse.
int CompareLabels(const QString& A, const QString& B) {
  bool NumberA = false, NumberB = false;
  const qint64 ValueA = A.toLongLong(&NumberA), ValueB = B.toLongLong(&NumberB);
  if (NumberA && NumberB) return ValueA < ValueB ? -1 : ValueA > ValueB ? 1 : 0;
  return A.compare(B, Qt::CaseInsensitive);
}

}  // namespace

QString StatisticsNoneLabel() { return QStringLiteral("[None]"); }

QString StatisticsLabel(const QString& Value, const QString& Column) {
  // Zero means "no value" for the year columns only; a "0" of another column stays a group of its
  // own.
  if (Value.isEmpty() || (IsYearColumn(Column) && Value == QLatin1String("0"))) return StatisticsNoneLabel();
  return Value;  // as the user wrote it: "DJ Noise", "Post-Rock"
}

std::optional<TStatisticsGroups> CountStatisticsGroups(platform::Connection& Db, const QString& FieldQueryFormat,
                                                       const QString& Column, qint64 ScopeID) {
  const std::optional<QString> Sql = StatisticsStatement(FieldQueryFormat, Column);
  if (!Sql) return std::nullopt;
  platform::Command Query = Db.prepare(*Sql);
  // Only a format with "%d" leads to a statement with a parameter, so the whole database is
  // queried without binding an id.
  if (FieldQueryFormat.contains(QLatin1String("%d"))) Query.bind(1, ScopeID);
  TStatisticsGroups Groups;
  // Values that differ in letter case only are one group, as the database compares them;
  // the group is labelled with its most frequent spelling (of equally frequent ones, the
  // first in code order), never with a case of the program's making.
  QHash<QString, qsizetype> IndexOf;
  // Runs parallel to Groups: the position found in IndexOf is valid in both lists, so they must
  // grow together.
  QList<QHash<QString, qint64>> Spellings;
  platform::RowSet Rows = Query.query();
  while (Rows.next()) {
    const QString Label = StatisticsLabel(Rows.text(0), Column);
    const QString Key = Label.toCaseFolded();
    auto Found = IndexOf.constFind(Key);
    if (Found == IndexOf.constEnd()) {
      Found = IndexOf.insert(Key, Groups.size());
      // The spelling of the first row is a provisional label; the loop after the counting may
      // replace it.
      Groups.append({Label, 0});
      Spellings.append(QHash<QString, qint64>());
    }
    ++Groups[*Found].Num;
    ++Spellings[*Found][Label];
  }
  // With "Rock" twice, "rock" three times and "ROCK" three times, the group counts 8 and ends up
  // as "ROCK": the count rules out "Rock", and "R" comes before "r" in code order. The tie rule
  // also makes the result independent of the hash's iteration order.
  for (qsizetype I = 0; I < Groups.size(); ++I)
    for (auto It = Spellings[I].cbegin(); It != Spellings[I].cend(); ++It) {
      const qint64 Best = Spellings[I].value(Groups[I].Label);
      if (It.value() > Best || (It.value() == Best && It.key() < Groups[I].Label)) Groups[I].Label = It.key();
    }
  return Groups;
}

QByteArray StatisticsRowsetBytes(const TStatisticsGroups& Groups) {
  QByteArray Out =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
      "<xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\"\r\n"
      "\txmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\"\r\n"
      "\txmlns:rs=\"urn:schemas-microsoft-com:rowset\"\r\n"
      "\txmlns:z=\"#RowsetSchema\">\r\n"
      "<s:Schema id=\"RowsetSchema\">\r\n"
      "\t<s:ElementType name=\"row\" content=\"eltOnly\" rs:updatable=\"true\">\r\n"
      "\t\t<s:AttributeType name=\"label\" rs:number=\"1\" rs:nullable=\"true\" rs:maydefer=\"true\" "
      "rs:writeunknown=\"true\"\r\n"
      "\t\t\t rs:basetable=\"tblStat\" rs:basecolumn=\"label\">\r\n"
      "\t\t\t<s:datatype dt:type=\"string\" dt:maxLength=\"50\"/>\r\n"
      "\t\t</s:AttributeType>\r\n"
      "\t\t<s:AttributeType name=\"num\" rs:number=\"2\" rs:nullable=\"true\" rs:maydefer=\"true\" "
      "rs:writeunknown=\"true\"\r\n"
      "\t\t\t rs:basetable=\"tblStat\" rs:basecolumn=\"num\">\r\n"
      "\t\t\t<s:datatype dt:type=\"int\" dt:maxLength=\"4\" rs:precision=\"10\" rs:fixedlength=\"true\"/>\r\n"
      "\t\t</s:AttributeType>\r\n"
      "\t\t<s:extends type=\"rs:rowbase\"/>\r\n"
      "\t</s:ElementType>\r\n"
      "</s:Schema>\r\n"
      "<rs:data>\r\n";
  // Labels are escaped one by one, while the numbers are plain digits and need no escaping.
  for (const TStatisticsGroup& Group : Groups)
    Out += "\t<z:row label=\"" + AttributeBytes(Group.Label) + "\" num=\"" + QByteArray::number(Group.Num) + "\"/>\r\n";
  Out += "</rs:data>\r\n</xml>\r\n";
  return Out;
}

// A file that does not load, another root element or a missing data element gives std::nullopt,
// whereas a rowset without rows gives an empty list. The nodes belong to Doc, so they are used
// only while it lives.
std::optional<TStatisticsGroups> ReadStatisticsRowset(const QString& FileName) {
  platform::xml::Ptr<xmlDoc> Doc = platform::xml::loadUntrusted(FileName, nullptr);
  xmlNode* Root = Doc ? xmlDocGetRootElement(Doc.get()) : nullptr;
  if (!Root || !platform::xml::isElement(Root, "xml")) return std::nullopt;
  xmlNode* Data = platform::xml::firstChildElement(Root, "data");
  if (!Data) return std::nullopt;
  TStatisticsGroups Groups;
  for (xmlNode* Row = Data->children; Row; Row = Row->next) {
    // The line breaks between the rows are text nodes in this list and are skipped.
    if (!platform::xml::isElement(Row, "row")) continue;
    Groups.append({platform::xml::attribute(Row, "label"), platform::xml::attribute(Row, "num").toLongLong()});
  }
  return Groups;
}

void SortStatisticsGroups(TStatisticsGroups& Groups, bool OnValues, bool Ascending) {
  std::stable_sort(Groups.begin(), Groups.end(), [&](const TStatisticsGroup& A, const TStatisticsGroup& B) {
    const int Order = OnValues ? (A.Num < B.Num ? -1 : A.Num > B.Num ? 1 : 0) : CompareLabels(A.Label, B.Label);
    // Descending order tests for "greater" instead of reversing an ascending result, because a
    // reversal would also turn round the groups that tie.
    return Ascending ? Order < 0 : Order > 0;
  });
}
