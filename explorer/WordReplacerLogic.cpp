#include "explorer/WordReplacerLogic.h"

#include <QFile>
#include <QStringList>

#include "core/RegVantor.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "platform/safe_write.h"

bool TWordReplacerLogic::ReadWordList(const QString& FileName, QList<TWordPair>& Pairs, QString* Error) {
  QFile File(FileName);
  if (!File.open(QIODevice::ReadOnly)) {
    if (Error) *Error = File.errorString();
    return false;
  }
  QString Text = QString::fromUtf8(File.readAll());
  if (Text.startsWith(QChar(0xFEFF))) Text.remove(0, 1);
  QStringList Lines = Text.split(u'\n');
  for (QString& Line : Lines)
    if (Line.endsWith(u'\r')) Line.chop(1);
  // The line break after the last value ends that line; it opens no new one.
  if (!Lines.isEmpty() && Lines.back().isEmpty()) Lines.removeLast();
  for (qsizetype i = 0; i + 1 < Lines.size(); i += 2) Pairs.append({Lines[i], Lines[i + 1]});
  return true;
}

bool TWordReplacerLogic::WriteWordList(const QString& FileName, const QList<TWordPair>& Pairs, QString* Error) {
  QByteArray Data;
  for (const TWordPair& Pair : Pairs) Data += Pair.first.toUtf8() + '\n' + Pair.second.toUtf8() + '\n';
  QString Why;
  if (platform::safeWriteFile(FileName, Data, &Why)) return true;
  if (Error) *Error = Why;
  return false;
}

void TWordReplacerLogic::LoadWords(TStandardDatabaseDataModule& Standard, QList<TWordPair>& Pairs) {
  QStringList Originals, Replacements;
  Standard.GetReplaceWords(Originals, Replacements);
  Pairs.clear();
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
  Choice.Mode = Mode >= 0 && Mode <= 3 ? Mode : -1;
  Choice.CharList = Settings.GetCapitalizerCharList();
  Choice.Insensitive = Settings.GetCapitalizerInsensitive();
  return Choice;
}

void TWordReplacerLogic::SaveCapitalizer(TRegVantor& Settings, const TCapitalizerChoice& Choice) {
  Settings.SetCapitalizerCharList(Choice.CharList);
  if (Choice.Mode >= 0 && Choice.Mode <= 3) Settings.SetCapitalizerMode(Choice.Mode);
  Settings.SetCapitalizerInsensitive(Choice.Insensitive);
}
