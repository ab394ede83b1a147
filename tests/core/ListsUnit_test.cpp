/*
 * Pins down the fixed field, rating and picture vocabularies and the behaviour of TIntegerList by
 * comparing them with expected values written out here. Each test builds its own objects, so the
 * tests share no state and can run in any order. Within the list tests the order of calls matters,
 * because later checks rely on what earlier calls left in the list.
 */
#include <gtest/gtest.h>

#include "core/ListsUnit.h"
#include "core/VocabularyTables.h"

namespace {

TEST(ViewFields, LookUpsIgnoreCaseAndRefuseUnknownNames) {
  const TViewFields fields;
  const TViewTypeFields types;
  ASSERT_EQ(fields.DisplayNames.size(), 45);
  ASSERT_EQ(types.ColumnNames.size(), 45);

  // The optional keeps two answers apart: nullopt for a name that is not in the list, and an empty
  // text for an entry that is there but has nothing to give, as "Rec.Date" has no column.
  struct Case {
    std::optional<QString> got;
    std::optional<QString> want;
  };
  const Case cases[] = {
      {fields.GetColumnName("Band/Orchestra"), "band_orch"},
      {fields.GetColumnName("ARTIST"), "artist"},
      {fields.GetColumnName("Rec.Date"), ""},          // known, but without a column
      {fields.GetColumnName("artist; DROP TABLE"), std::nullopt},
      {fields.GetColumnName(""), std::nullopt},
      {fields.GetPluralCaption("artist"), "Artists"},
      {fields.GetPluralCaption("Situation"), "Situations"},
      {fields.GetPluralCaption("nosuch"), std::nullopt},
      {fields.GetKnownColumnName("SongLength"), "songlength"},
      {fields.GetKnownColumnName("songlength x"), std::nullopt},
      {types.GetFieldType("situation"), "text"},       // moved to the end of the type list
      {types.GetFieldType("FILESIZE"), "int"},
      {types.GetFieldType(""), ""},                    // the date fields' empty entry
      {types.GetFieldType("nosuch"), std::nullopt},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;

  EXPECT_EQ(types.ColumnNames.last(), "situation");
  EXPECT_EQ(types.ColumnNames.at(31), "");
  EXPECT_EQ(types.ColumnNames.at(33), "");
  EXPECT_EQ(types.ColumnNames.at(37), "filesize");
}

TEST(VocabularyLists, RatingAndPictureTexts) {
  EXPECT_EQ(TRatingFields().GetText(), "\r\nBad\r\nPoor\r\nGood\r\nVery Good\r\nAwesome\r\n");
  const TPictureTypeList pictures;
  EXPECT_EQ(pictures.Names.size(), 21);
  EXPECT_EQ(pictures.GetName(3), "Cover (front)");
  EXPECT_EQ(pictures.GetName(20), "Publisher/Studio logotype");
  EXPECT_EQ(pictures.GetName(21), "");
  EXPECT_EQ(pictures.GetName(-1), "");
  EXPECT_TRUE(pictures.GetText().startsWith("Other\r\n32x32 pixels 'file icon'\r\n"));
  // The old entry has to vanish: FillStrings replaces the content of the list instead of adding to
  // it.
  QStringList filled{"stale"};
  TPictureFormats().FillStrings(filled);
  EXPECT_EQ(filled, pictures.Names);
}

TEST(IntegerList, BoundsApplyOnlyWhenMinAndMaxDiffer) {
  TIntegerList list;
  list.Min = 1;
  list.Max = 5;
  for (int bad : {0, 6}) {
    try {
      list.Add(bad);
      ADD_FAILURE() << bad << " was accepted";
    } catch (const EOutOfRange& e) {
      EXPECT_STREQ(e.what(), "Value must be within 1..5");
    }
  }
  EXPECT_EQ(list.Add(1), 0);
  EXPECT_EQ(list.Add(5), 1);
  EXPECT_THROW(list.Put(0, 9), EOutOfRange);

  TIntegerList open;
  // Equal bounds switch the check off, so even values far from 3 are accepted. That leaves two
  // entries, and index 2 is one past the last.
  open.Min = open.Max = 3;
  EXPECT_NO_THROW(open.Add(-100));
  EXPECT_NO_THROW(open.Add(100));
  EXPECT_THROW(open.Get(2), EListError);
  EXPECT_THROW(open.Delete(-1), EListError);
}

TEST(IntegerList, SortedFlagOnlyChangesSearching) {
  TIntegerList list;
  for (int v : {5, 1, 3}) list.Add(v);
  list.Sorted = true;
  list.Add(2);  // appended, order not kept
  list.Sort();  // does nothing on a list marked sorted
  EXPECT_EQ(list.Get(3), 2);
  EXPECT_EQ(list.Get(0), 5);

  list.Sorted = false;
  list.Sort();
  EXPECT_EQ(list.Get(0), 1);
  EXPECT_EQ(list.Get(3), 5);
  list.Sorted = true;
  EXPECT_EQ(list.IndexOf(3), 2);
  EXPECT_EQ(list.IndexOf(4), -1);
  int at = -1;
  EXPECT_FALSE(list.Find(4, at));
  // The sorted list is 1, 2, 3, 5, so 4 belongs at index 3, in front of the 5.
  EXPECT_EQ(at, 3);  // where it would go

  TIntegerList copy;
  copy.Assign(list);
  EXPECT_TRUE(copy.Equals(list));
  // 1, 2, 3, 5 becomes 5, 2, 3, 1 here, and the move then makes it 2, 5, 3, 1.
  copy.Exchange(0, 3);
  copy.Move(0, 1);
  EXPECT_FALSE(copy.Equals(list));
}

}  // namespace
