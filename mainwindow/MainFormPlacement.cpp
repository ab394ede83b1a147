#include "mainwindow/MainFormPlacement.h"

namespace {

constexpr int kLargestPlausible = 2048;

// The field of Text up to the next "|" (or the rest, for the last field), as a number;
// Default when it is not one. Pos moves past the field and its "|".
int TakeField(const QString& Text, qsizetype& Pos, bool Last, int Default) {
  qsizetype end = Last ? Text.size() : Text.indexOf(u'|', Pos);
  if (end < 0) end = Text.size();
  const QString field = Pos < Text.size() ? Text.mid(Pos, end - Pos) : QString();
  Pos = end + 1;
  bool ok = false;
  const int value = field.trimmed().toInt(&ok);
  return ok ? value : Default;
}

int Plausible(int Value, int Fallback) {
  const int unsignedValue = int(quint16(Value));
  return unsignedValue > kLargestPlausible ? Fallback : unsignedValue;
}

}  // namespace

TWindowPlacement ParseWindowOptions(const QString& Text) {
  const TWindowPlacement defaults;
  TWindowPlacement p;
  qsizetype pos = 0;
  p.State = TakeField(Text, pos, false, defaults.State);
  p.Left = Plausible(TakeField(Text, pos, false, defaults.Left), 0);
  p.Top = Plausible(TakeField(Text, pos, false, defaults.Top), 0);
  p.Width = Plausible(TakeField(Text, pos, false, defaults.Width), defaults.Width);
  p.Height = Plausible(TakeField(Text, pos, true, defaults.Height), defaults.Height);
  return p;
}

QString FormatWindowOptions(const TWindowPlacement& P) {
  return QString::asprintf("%d|%d|%d|%d|%d", P.State, P.Left, P.Top, P.Width, P.Height);
}
