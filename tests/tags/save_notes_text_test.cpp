// The one warning after a save through a copy that went through, though not wholly as the file
// was: nothing for a clean save; another program's write alone in the words the editors have
// always used; attributes lost named, the first ten of any number; other names counted; a file
// name with "%" in it shown as it is.
#include <QStringList>
#include <gtest/gtest.h>

#include "tags/media_file.h"

namespace {

TEST(SaveNotesText, OneWarningSaysWhatTheSavedFileCouldNotKeep) {
  const QString File = QStringLiteral("/music/100%2 live %1.mp3");
  QStringList Many;
  for (int i = 1; i <= 12; ++i) Many << QStringLiteral("user.n%1 (Operation not supported)").arg(i);
  struct Case {
    const char* what;
    platform::SaveNotes notes;
    QStringList has, hasNot;
    int paragraphs;
  };
  const Case cases[] = {
      {"clean", {}, {}, {}, 0},
      {"another program's write", {QStringLiteral("another program wrote"), {}, 0}, {SaveOverlappedText(File)}, {}, 1},
      {"many attributes lost",
       {QString(), Many, 0},
       {File, QStringLiteral("user.n1 (Operation not supported)"), QStringLiteral("user.n10 ("), QStringLiteral("2 more")},
       {QStringLiteral("user.n11")},
       1},
      {"one other name", {QString(), {}, 1}, {File, QStringLiteral("other name (a hard link) keeps the old tag")}, {}, 1},
      {"all at once",
       {QStringLiteral("another program wrote"), {QStringLiteral("user.a (Permission denied)")}, 3},
       {SaveOverlappedText(File), QStringLiteral("user.a (Permission denied)"),
        QStringLiteral("the file's 3 other names (hard links) keep the old tag")},
       {},
       3},
  };
  for (const Case& C : cases) {
    SCOPED_TRACE(C.what);
    const QString Text = SaveNotesText(File, C.notes);
    EXPECT_EQ(Text.isEmpty(), C.paragraphs == 0);
    EXPECT_EQ(Text.isEmpty() ? 0 : Text.split(QStringLiteral("\r\r")).size(), C.paragraphs) << Text.toStdString();
    for (const QString& Part : C.has) EXPECT_TRUE(Text.contains(Part)) << Part.toStdString() << " in " << Text.toStdString();
    for (const QString& Part : C.hasNot) EXPECT_FALSE(Text.contains(Part)) << Part.toStdString();
  }
}

}  // namespace
