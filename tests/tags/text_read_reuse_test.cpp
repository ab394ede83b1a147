// Texts of every encoding and of lengths around the reader's eight-byte steps, read by one
// object file after file (each frame's text then goes into the memory of the text it held
// before, longer or shorter) and by a new one: every field shows what mutagen wrote. Track
// texts, read in one pass when they are plain digits, give what the general reading gives.
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "mp3object_testing.h"
#include "support/mutagen_peer.h"

using namespace mp3test;

namespace {

// The texts of the cases: lengths 1 to 17 about the steps of eight, ISO-8859-1 letters
// above ASCII, UTF-8 sequences first, last and across a step, and texts of two units.
const QStringList texts = {
    QStringLiteral("A"),
    QStringLiteral("Seven77"),
    QStringLiteral("Eight888"),
    QStringLiteral("Nine99999"),
    QStringLiteral("Sixteen characte"),
    QStringLiteral("Seventeen chars!!"),
    QStringLiteral("Björk Guðmundsdóttir"),
    QStringLiteral("ÿþ"),
    QStringLiteral("é"),
    QStringLiteral("abcdefgé"),
    QStringLiteral("éabcdefgh"),
    QStringLiteral("Track 3 – Ólafur Arnalds"),
    QStringLiteral("坂本龍一"),
    QString(300, QLatin1Char('x')),
    QStringLiteral("Seven77"),
};

// Writes argv[2:] as the files of the texts in argv[1] (a JSON list of [text, encoding,
// version]): the text as title, as a user text's description and value, as a comment's
// description and text.
const char* const textsScript = R"(
import sys, json
from mutagen.id3 import ID3, COMM, TIT2, TXXX
cases = json.loads(sys.argv[1])
for (text, encoding, version), path in zip(cases, sys.argv[2:]):
    t = ID3()
    t.add(TIT2(encoding=encoding, text=text))
    t.add(TXXX(encoding=encoding, desc=text, text=text))
    t.add(COMM(encoding=encoding, lang="eng" if len(text) % 2 else "deu", desc=text, text=text))
    t.save(path, v2_version=version, v1=0)
print("{}")
)";

struct TextCase {
  QString text;
  int encoding;  // 0 ISO-8859-1, 1 UTF-16, 2 UTF-16BE, 3 UTF-8
  int version;
};

std::vector<TextCase> textCases() {
  std::vector<TextCase> cases;
  for (const QString& text : texts) {
    const bool latin1 = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    if (latin1) cases.push_back({text, 0, 3});
    cases.push_back({text, 1, 3});
    cases.push_back({text, 2, 4});
    cases.push_back({text, 3, 4});
  }
  return cases;
}

QString jsonOf(const std::vector<TextCase>& cases) {
  QStringList items;
  for (const TextCase& c : cases) {
    QString quoted = c.text;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    items << QStringLiteral("[\"%1\", %2, %3]").arg(quoted).arg(c.encoding).arg(c.version);
  }
  return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
}

class TextReadReuse : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!peer::haveMutagen()) FAIL() << "python3-mutagen is not installed (scripts/setup.sh installs it)";
  }

  // Copies of a fixture, one a case, written by `script` with `json`.
  QStringList writeFiles(const char* script, const QString& json, size_t count) {
    QStringList files;
    for (size_t i = 0; i < count; ++i) files << copyFixture(dir, "cbr_mpeg1_l3.mp3", QStringLiteral("case%1.mp3").arg(i));
    EXPECT_TRUE(peer::runMutagen(script, QStringList{json} + files));
    return files;
  }

  QTemporaryDir dir;
};

TEST_F(TextReadReuse, EveryTextReadsAsWrittenByAReusedObjectAndANewOne) {
  const std::vector<TextCase> cases = textCases();
  const QStringList files = writeFiles(textsScript, jsonOf(cases), cases.size());
  ASSERT_EQ(size_t(files.size()), cases.size());
  for (const bool quick : {true, false}) {
    TMP3Object reused;
    for (size_t i = 0; i < cases.size(); ++i) {
      const TextCase& c = cases[i];
      SCOPED_TRACE(QStringLiteral("%1 encoding %2 v2.%3 %4")
                       .arg(c.text.left(20))
                       .arg(c.encoding)
                       .arg(c.version)
                       .arg(quick ? "quick" : "full")
                       .toStdString());
      TMP3Object made;
      for (TMP3Object* o : {&reused, &made}) {
        ASSERT_TRUE(quick ? o->QuickLoadFromFile(files[int(i)]) : o->LoadFromFile(files[int(i)]));
        EXPECT_EQ(o->GetUnifiedTitle(), c.text);
        ASSERT_EQ(o->GetTXXXCount(), 1);
        EXPECT_EQ(o->GetTXXXDescription(0), c.text);
        EXPECT_EQ(o->GetTXXXValue(0), c.text);
        ASSERT_EQ(o->GetCommentCount(), 1);
        EXPECT_EQ(o->GetCommentLanguage(0), c.text.size() % 2 ? QStringLiteral("English") : QStringLiteral("German"));
        EXPECT_EQ(o->GetCommentDescription(0), c.text);
        EXPECT_EQ(o->GetCommentText(0), c.text);
      }
    }
  }
}

// Writes argv[2:] as the files of the track texts in argv[1] (a JSON list).
const char* const tracksScript = R"(
import sys, json
from mutagen.id3 import ID3, TIT2, TRCK
for text, path in zip(json.loads(sys.argv[1]), sys.argv[2:]):
    t = ID3()
    t.add(TIT2(encoding=3, text="t"))
    t.add(TRCK(encoding=3, text=text))
    t.save(path, v2_version=4, v1=0)
print("{}")
)";

TEST_F(TextReadReuse, TrackTextsGiveTheirNumbers) {
  // Number and total as the reading of each part gives them: trimmed, a whole number
  // (sign and leading zeros allowed), anything else 0.
  const struct {
    const char* text;
    int number, total;
  } cases[] = {
      {"5/12", 5, 12},
      {"05/012", 5, 12},
      {"7", 7, 0},
      {" 7 / 12 ", 7, 12},
      {"3/", 3, 0},
      {"/5", 0, 5},
      {"A1", 0, 0},
      {"1A/2", 0, 2},
      {"+3/-2", 3, -2},
      {"7/12/3", 7, 0},
      {"123456789/987654321", 123456789, 987654321},
      {"1234567890", 1234567890, 0},
      {"12345678901", 0, 0},
      {"\xd9\xa3", 0, 0},  // ARABIC-INDIC DIGIT THREE
      {"0", 0, 0},
      {"0/0", 0, 0},
  };
  QStringList items;
  for (const auto& c : cases) items << QStringLiteral("\"%1\"").arg(QString::fromUtf8(c.text));
  const QStringList files = writeFiles(tracksScript, QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']'),
                                       std::size(cases));
  ASSERT_EQ(size_t(files.size()), std::size(cases));
  for (const bool quick : {true, false}) {
    TMP3Object reused;
    for (size_t i = 0; i < std::size(cases); ++i) {
      SCOPED_TRACE(std::string(cases[i].text) + (quick ? " quick" : " full"));
      ASSERT_TRUE(quick ? reused.QuickLoadFromFile(files[int(i)]) : reused.LoadFromFile(files[int(i)]));
      EXPECT_EQ(reused.GetCurrentTrack(), cases[i].number);
      EXPECT_EQ(reused.GetTotalTracks(), cases[i].total);
    }
  }
}

}  // namespace
