#pragma once
// The word replacer settings without their window: the word table's rewrite and the
// capitalizer's settings (the word-list text file is explorer/WordListFile).

#include <QList>
#include <QString>

#include "explorer/WordListFile.h"

class TRegVantor;
class TStandardDatabaseDataModule;

struct TCapitalizerChoice {
  int Mode = -1;  // 0 lower, 1 upper, 2 after the listed characters, 3 sentence; -1 none checked
  QString CharList;
  bool Insensitive = false;
};

class TWordReplacerLogic {
 public:
  static void LoadWords(TStandardDatabaseDataModule& Standard, QList<TWordPair>& Pairs);
  // Replaces the whole word table in one transaction; false (the table unchanged) on failure.
  static bool SaveWords(TStandardDatabaseDataModule& Standard, const QList<TWordPair>& Pairs);

  static TCapitalizerChoice LoadCapitalizer(TRegVantor& Settings);
  // "Mode" is written only when a mode is chosen.
  static void SaveCapitalizer(TRegVantor& Settings, const TCapitalizerChoice& Choice);
};
