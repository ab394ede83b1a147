/*
 * Checks two fixed lookup tables, ID3v1 genres by number and media types by code text, in both
 * directions and just past their ends. The genre names are held against mutagen's list, fetched by
 * running Python; the other tests compare the tables with themselves or with rows written here.
 * The media tests walk by index, so codes, names and the filled string list must share one order.
 */
#include <map>

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include "tags/genre_class.h"

namespace {

// The ID3v1 genre list as an independent tag library spells it (codes 0-147).
QStringList peerGenreNames() {
  QProcess python;
  // The script goes to Python as one argument without a shell. The single escapes are real line
  // ends between its statements, the doubled one reaches Python as its own escape inside the join
  // string.
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"),
                QStringLiteral("from mutagen._constants import GENRES\n"
                               "print('\\n'.join(GENRES[:148]))")});
  // A Python that cannot start, times out, crashes or lacks mutagen ends in the same empty list.
  // The exit status is tested before the exit code, which means something only after a normal
  // exit.
  if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit ||
      python.exitCode() != 0)
    return {};
  // print ends with a line break, so without SkipEmptyParts an empty 149th entry would follow the
  // last name.
  return QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(GenreObject, NamesAgreeWithAnIndependentGenreList) {
  const QStringList peer = peerGenreNames();
  if (peer.isEmpty()) FAIL() << "python3-mutagen is not available" << " (scripts/setup.sh installs it)";
  // Stops the test here on a short list, since peer.at(code) below needs all 148 entries.
  ASSERT_EQ(peer.size(), 148);

  // Codes where our list keeps the older spellings.
  const std::map<int, QString> ownSpelling = {
      {59, "Gangsta"},     {81, "Folk/Rock"}, {118, "Rythmic Soul"}, {123, "Acapella"},
      {132, "Brit Pop"},   {133, "Negerpunk"}, {134, "Polsk punk"},
  };
  TGenreObject genres;
  EXPECT_EQ(genres.GetMaxIndex(), 147);
  for (int code = 0; code < 148; ++code) {
    const auto own = ownSpelling.find(code);
    const QString expected = own != ownSpelling.end() ? own->second : peer.at(code);
    EXPECT_EQ(genres.GetGenreName(code), expected) << "code " << code;
  }
}

TEST(GenreObject, EveryNameLeadsBackToItsCodeInAnyCase) {
  TGenreObject genres;
  QStringList names;
  genres.FillStrings(names);
  ASSERT_EQ(names.size(), 148);
  for (int code = 0; code < names.size(); ++code) {
    // Also proves that no two names are equal when case is ignored: one of such a pair would lead
    // to the other's code.
    EXPECT_EQ(genres.IndexOfGenre(names.at(code)), code) << names.at(code).toStdString();
    EXPECT_EQ(genres.IndexOfGenre(names.at(code).toUpper()), code);
    EXPECT_EQ(genres.IndexOfGenre(names.at(code).toLower()), code);
  }
}

TEST(GenreObject, LookUpEdges) {
  TGenreObject genres;
  // 147 is the last code and 148 the first beyond it. QString compares null and empty as equal, so
  // a miss may give either.
  const struct {
    int code;
    const char* name;
  } byCode[] = {{0, "Blues"}, {17, "Rock"}, {147, "Synthpop"}, {148, ""}, {255, ""}, {-1, ""}, {1000, ""}};
  for (const auto& c : byCode) EXPECT_EQ(genres.GetGenreName(c.code), QString::fromLatin1(c.name)) << c.code;

  // A miss gives 255, not -1 as in the media table. The whole name must match: a leading blank or
  // a "(17)" reference is not resolved.
  const struct {
    const char* name;
    int code;
  } byName[] = {{"rock", 17},   {"ROCK", 17},     {"R&B", 14},        {"", 255},
                {"Unknown", 255}, {" Rock", 255}, {"(17)", 255},      {"synthPOP", 147}};
  for (const auto& c : byName) EXPECT_EQ(genres.IndexOfGenre(QString::fromLatin1(c.name)), c.code) << c.name;
}

TEST(MediaObject, RefinedTypesAreNamedAfterTheirBaseType) {
  // "CD/DD" is a refinement of "CD", so its name is "CD (...)": catches a name or code
  // that slipped to the wrong entry.
  TMediaObject media;
  ASSERT_EQ(media.GetMaxIndex(), 65);
  ASSERT_EQ(media.mediaCodes().size(), 66);
  ASSERT_EQ(media.mediaNames().size(), 66);
  for (int i = 0; i <= media.GetMaxIndex(); ++i) {
    const QString code = media.GetCode(i);
    // For "CD/DD" the slash is at 2, so the base code is "CD" and the entry's name must start with
    // "CD (", as "CD (DDD)" does. Codes without a slash are base types and are skipped.
    const int slash = code.indexOf(QLatin1Char('/'));
    if (slash < 0) continue;
    // "MC (normal cassette)" is refined as "MC (9.5 cm/s)": compare the leading label.
    const QString baseName = media.CodeToName(code.left(slash)).section(QStringLiteral(" ("), 0, 0);
    // An empty name means the base code has no entry of its own.
    ASSERT_FALSE(baseName.isEmpty()) << code.toStdString();
    EXPECT_TRUE(media.mediaNames().at(i).startsWith(baseName + QStringLiteral(" (")))
        << code.toStdString() << " " << media.mediaNames().at(i).toStdString();
  }
}

TEST(MediaObject, EveryEntryTranslatesBothWaysInAnyCase) {
  TMediaObject media;
  QStringList names;
  media.FillStrings(names);
  ASSERT_EQ(names.size(), 66);
  for (int i = 0; i < names.size(); ++i) {
    const QString code = media.GetCode(i);
    EXPECT_EQ(media.IndexOfCode(code.toLower()), i);
    EXPECT_EQ(media.CodeToName(code.toLower()), names.at(i));
    // The code must come back in the table's spelling whatever the case of the name, which also
    // needs names that differ by more than case.
    EXPECT_EQ(media.NameToCode(names.at(i).toUpper()), code);
  }
}

TEST(MediaObject, LookUpEdges) {
  TMediaObject media;
  const struct {
    int index;
    const char* code;
  } byIndex[] = {{0, "DIG"}, {5, "CD"}, {65, "REE/IV"}, {66, ""}, {255, ""}, {-1, ""}};
  for (const auto& c : byIndex) EXPECT_EQ(media.GetCode(c.index), QString::fromLatin1(c.code)) << c.index;

  const struct {
    const char* code;
    const char* name;
  } codeToName[] = {{"CD/DD", "CD (DDD)"}, {"CD", "CD"}, {"rad/fm", "Radio (FM)"}, {"XYZ", ""}, {"", ""}};
  for (const auto& c : codeToName) EXPECT_EQ(media.CodeToName(QString::fromLatin1(c.code)), QString::fromLatin1(c.name)) << c.code;

  const struct {
    const char* name;
    const char* code;
  } nameToCode[] = {{"Radio (FM)", "RAD/FM"}, {"CD", "CD"}, {"video (s-vhs)", "VID/SVHS"}, {"Tape", ""}, {"", ""}};
  for (const auto& c : nameToCode) EXPECT_EQ(media.NameToCode(QString::fromLatin1(c.name)), QString::fromLatin1(c.code)) << c.name;

  // A miss is -1 here, and a trailing blank is enough to cause one.
  const struct {
    const char* code;
    int index;
  } indexOfCode[] = {{"CD", 5}, {"cd", 5}, {"REE/IV", 65}, {"XYZ", -1}, {"", -1}, {"CD ", -1}};
  for (const auto& c : indexOfCode) EXPECT_EQ(media.IndexOfCode(QString::fromLatin1(c.code)), c.index) << c.code;
}

}  // namespace
