// The cover database file and its Soundex search.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "online/CacheCoverListUnit.h"
#include "online/Soundex.h"
#include "support/file_bytes.h"

namespace {

// Builds cover databases as raw bytes, writes them to temporary files and checks what
// TCacheCoverList loads and finds in them. Entry lays out one record as four lines: artist, album,
// front address and back address. CoverFile puts the bytes on disk and the list reads them from
// its path. Search then sorts hits into exact and resembling ones, reported as indexes into the
// loaded items.
QByteArray Entry(const QByteArray& Artist, const QByteArray& Album, const QByteArray& Eol = "\r\n") {
  return Artist + Eol + Album + Eol + "http://covers.test/" + Album + "-f.jpg" + Eol + "http://covers.test/" + Album +
         "-b.jpg" + Eol;
}

struct CoverFile {
  // Must stay declared before path, whose initialiser calls dir.path(). The folder is deleted with
  // this object.
  QTemporaryDir dir;
  QString path;
  explicit CoverFile(const QByteArray& bytes) : path(dir.path() + QStringLiteral("/covers.txt")) {
    writeFile(path, bytes);
  }
};

}  // namespace

TEST(Soundex, StandardCodes) {
  // In Ashcraft, s and c share code 2 and the h between them does not separate them, giving A261.
  // In Tymczak the vowel does separate z from k, giving T522. Leading blanks and digits are
  // skipped, and text without letters gives an empty code.
  const std::pair<const char*, const char*> cases[] = {
      {"Ashcraft", "A261"}, {"Pfister", "P236"}, {"Tymczak", "T522"}, {"Robert", "R163"}, {"Rupert", "R163"},
      {"Lee", "L000"},      {"Nordic Rain", "N632"}, {"Nordic Rhymes", "N632"}, {"Nordlys Rainy", "N634"},
      {"O'Hara", "O600"},   {"  42 tymczak", "T522"}, {"", ""}, {"1234 !?", ""},
  };
  for (const auto& [text, code] : cases) EXPECT_EQ(Soundex(QString::fromUtf8(text)), QString::fromLatin1(code)) << text;
  EXPECT_EQ(Soundex(QStringLiteral("Émile")), QStringLiteral("E540"));
  EXPECT_EQ(Soundex(QStringLiteral("Ånström")), Soundex(QStringLiteral("Anstrom")));
}

TEST(CacheCoverList, ExactResemblingAndNoMatch) {
  CoverFile file(Entry("  Nordic ", "Rain ") + Entry("Someone", "Else"));
  TCacheCoverList list(file.path);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetItem(0).Artist, QStringLiteral("Nordic"));
  EXPECT_EQ(list.GetItem(0).Album, QStringLiteral("Rain"));
  // Trimming touches only the ends of a line, so the blank inside the address survives.
  EXPECT_EQ(list.GetItem(0).FrontURL, QStringLiteral("http://covers.test/Rain -f.jpg"));

  list.Search(QStringLiteral("nordic"), QStringLiteral("rain"));
  EXPECT_EQ(list.GetExactCount(), 1);
  EXPECT_EQ(list.GetExactIndex(0), 0);
  EXPECT_EQ(list.GetResemblingCount(), 0);

  // Resemblance compares artist and album joined: both pairs give N632, whereas Rain (R500) and
  // Rhymes (R520) alone would differ.
  list.Search(QStringLiteral("Nordic"), QStringLiteral("Rhymes"));
  EXPECT_EQ(list.GetExactCount(), 0);
  ASSERT_EQ(list.GetResemblingCount(), 1);
  EXPECT_EQ(list.GetResemblingIndex(0), 0);

  list.Search(QStringLiteral("Nordlys"), QStringLiteral("Rainy"));
  EXPECT_EQ(list.GetExactCount() + list.GetResemblingCount(), 0);

  list.Search(QString(), QString());
  EXPECT_EQ(list.GetExactCount() + list.GetResemblingCount(), 0);
}

TEST(CacheCoverList, GroupsOfFourLines) {
  struct Case {
    const char* name;
    QByteArray bytes;
    int entries;
  } cases[] = {
      {"9 lines", Entry("A", "B") + Entry("C", "D") + "E", 2},
      {"4 lines and an empty one", Entry("A", "B") + "\r\n", 1},
      {"LF only", Entry("A", "B", "\n") + Entry("C", "D", "\n"), 2},
      {"no final line end", Entry("A", "B").chopped(2), 1},
      {"short last group", Entry("A", "B") + "C\r\nD\r\n", 1},
      {"short last group of three", Entry("A", "B") + "C\r\nD\r\nhttp://x\r\n", 1},
      {"empty", "", 0},
  };
  for (const Case& c : cases) {
    CoverFile file(c.bytes);
    EXPECT_EQ(TCacheCoverList(file.path).GetCount(), c.entries) << c.name;
  }
}

TEST(CacheCoverList, Windows1252AndUtf8Files) {
  // A lone F6 byte is invalid UTF-8, so these bytes must be read as Windows-1252.
  CoverFile latin(Entry("Bj\xF6rk", "Caf\xE9"));
  TCacheCoverList l1(latin.path);
  ASSERT_EQ(l1.GetCount(), 1);
  EXPECT_EQ(l1.GetItem(0).Artist, QStringLiteral("Björk"));
  EXPECT_EQ(l1.GetItem(0).Album, QStringLiteral("Café"));
  l1.Search(QStringLiteral("björk"), QStringLiteral("CAFÉ"));
  EXPECT_EQ(l1.GetExactCount(), 1);

  CoverFile utf8(Entry("Bj\xC3\xB6rk", "Caf\xC3\xA9"));
  TCacheCoverList l2(utf8.path);
  ASSERT_EQ(l2.GetCount(), 1);
  EXPECT_EQ(l2.GetItem(0).Artist, QStringLiteral("Björk"));
}

TEST(CacheCoverList, MissingFileReportsItself) {
  TCacheCoverList list(QStringLiteral("/nonexistent/covers.txt"));
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_FALSE(list.LoadError.isEmpty());
}
