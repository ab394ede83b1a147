// The typed access to the settings document: options are kept in order, made where asked.

#include "templates/GenericToolAccessorUnit.h"

#include <QStringList>
#include <gtest/gtest.h>

#include "platform/xml.h"
#include "support/qstring_print.h"

namespace {

QStringList Names(TXMLOptionsType& options) {
  QStringList names;
  for (int i = 0; i < options.GetCount(); ++i) names << options.GetItem(i).GetName();
  return names;
}

TEST(GenericToolAccessor, OptionsAreAddedInsertedAndReadInOrder) {
  platform::xml::Ptr<xmlDoc> doc(TXMLTemplateType::NewDocument());
  TXMLTemplateType root(xmlDocGetRootElement(doc.get()));
  root.SetId(QStringLiteral("#vt2fn2ttemplate"));
  root.SetDescription(QStringLiteral("a & b"));
  EXPECT_EQ(root.GetId(), "#vt2fn2ttemplate");
  EXPECT_EQ(root.GetDescription(), "a & b");

  TXMLOptionsType options = root.GetOptions();
  EXPECT_EQ(options.GetCount(), 0);
  options.Add().SetName(QStringLiteral("b"));
  options.Add().SetName(QStringLiteral("d"));
  options.Insert(0).SetName(QStringLiteral("a"));
  options.Insert(2).SetName(QStringLiteral("c"));
  options.Insert(99).SetName(QStringLiteral("e"));  // past the end: appended
  EXPECT_EQ(Names(options), QStringList({"a", "b", "c", "d", "e"}));

  // The same "options" element every time, not a new one.
  TXMLOptionsType again = root.GetOptions();
  EXPECT_EQ(again.GetCount(), 5);

  TXMLOptionType item = options.GetItem(1);
  item.SetText(QStringLiteral("<x> & y"));
  EXPECT_EQ(item.GetText(), "<x> & y");
  item.SetText(QStringLiteral(" "));
  EXPECT_EQ(options.GetItem(1).GetText(), " ");
}

}  // namespace
