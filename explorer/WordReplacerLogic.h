#pragma once
// The word replacer settings without their window: the word-list text file (one value a
// line, pairs in alternating lines: original, replacement), the word table's rewrite and
// the capitalizer's settings.

#include <QList>
#include <QPair>
#include <QString>

class TRegVantor;
class TStandardDatabaseDataModule;

using TWordPair = QPair<QString, QString>;  // original, replacement

struct TCapitalizerChoice {
  int Mode = -1;  // 0 lower, 1 upper, 2 after the listed characters, 3 sentence; -1 none checked
  QString CharList;
  bool Insensitive = false;
};

class TWordReplacerLogic {
 public:
  // The complete pairs of a word-list file (UTF-8); an odd last line is ignored. False,
  // with Error set, when the file cannot be read.
  static bool ReadWordList(const QString& FileName, QList<TWordPair>& Pairs, QString* Error);
  // Writes every pair as two lines, replacing FileName safely. False, with Error set, when
  // it cannot be written (an existing file then stays as it was).
  static bool WriteWordList(const QString& FileName, const QList<TWordPair>& Pairs, QString* Error);

  static void LoadWords(TStandardDatabaseDataModule& Standard, QList<TWordPair>& Pairs);
  // Replaces the whole word table in one transaction; false (the table unchanged) on failure.
  static bool SaveWords(TStandardDatabaseDataModule& Standard, const QList<TWordPair>& Pairs);

  static TCapitalizerChoice LoadCapitalizer(TRegVantor& Settings);
  // "Mode" is written only when a mode is chosen.
  static void SaveCapitalizer(TRegVantor& Settings, const TCapitalizerChoice& Choice);
};
