/*
 * Turns the word table's two parallel string lists into pairs and back, and moves the
 * capitalizer's choice to and from the settings. Position i in one list belongs to position i in
 * the other.
 */
#include "explorer/WordReplacerLogic.h"

#include <QStringList>

#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"

void TWordReplacerLogic::LoadWords(TStandardDatabaseDataModule& Standard, QList<TWordPair>& Pairs) {
  QStringList Originals, Replacements;
  Standard.GetReplaceWords(Originals, Replacements);
  Pairs.clear();
  // value() gives an empty replacement when the second list is shorter, where an index would run
  // past its end.
  for (qsizetype i = 0; i < Originals.size(); ++i) Pairs.append({Originals[i], Replacements.value(i)});
}

bool TWordReplacerLogic::SaveWords(TStandardDatabaseDataModule& Standard, const QList<TWordPair>& Pairs) {
  QStringList Originals, Replacements;
  for (const TWordPair& Pair : Pairs) {
    Originals << Pair.first;
    Replacements << Pair.second;
  }
  return Standard.SaveReplaceWords(Originals, Replacements);
}

TCapitalizerChoice TWordReplacerLogic::LoadCapitalizer(TRegVantor& Settings) {
  TCapitalizerChoice Choice;
  const int Mode = Settings.GetCapitalizerMode();
  // A stored 7, for instance, loads as -1, so no mode appears chosen.
  Choice.Mode = Mode >= 0 && Mode <= 3 ? Mode : -1;
  Choice.CharList = Settings.GetCapitalizerCharList();
  Choice.Insensitive = Settings.GetCapitalizerInsensitive();
  return Choice;
}

void TWordReplacerLogic::SaveCapitalizer(TRegVantor& Settings, const TCapitalizerChoice& Choice) {
  Settings.SetCapitalizerCharList(Choice.CharList);
  // With -1 the stored mode stays as it was, while the other two settings are still written.
  if (Choice.Mode >= 0 && Choice.Mode <= 3) Settings.SetCapitalizerMode(Choice.Mode);
  Settings.SetCapitalizerInsensitive(Choice.Insensitive);
}
