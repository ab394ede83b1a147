/*
 * Builds and shortens short texts, converts times, and names temporary tag files. The three
 * MakeTemp functions strip their input differently, then share tempTagFileName, which adds the
 * number and extension and enforces the length limit. Several other functions only pass their
 * arguments on to shared helpers.
 */
#include "core/TextHelpers.h"

#include <QCryptographicHash>

#include "core/SafeFileName.h"
#include "platform/dialogs.h"
#include "tags/LibraryHelpers.h"

namespace {

// "~" + name + five-digit number + extension, shortened from the front only when the name
// would not fit the file system.
QString tempTagFileName(const QString& folder, const QString& name, int number, const QString& extension) {
  // Pads to at least five digits: 42 gives "00042", while 123456 keeps all six.
  const QString tail = QString::asprintf("%.5d", number) + extension;
  QString component = u'~' + name + tail;
  // The limit counts UTF-8 bytes, not characters, so an accented letter can count twice.
  if (component.toUtf8().size() > MaxNameBytes) {
    // Taken from the name before any cutting, so names that differ only in the dropped part still
    // get different hashes.
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
    QString kept = name;
    auto build = [&] { return u'~' + hash + u'-' + kept + tail; };
    // Measures the whole component again after each cut. A surrogate pair goes as one, since half
    // of it would not be a valid character. The number and extension are never cut.
    while (!kept.isEmpty() && build().toUtf8().size() > MaxNameBytes)
      kept.remove(0, kept.front().isHighSurrogate() && kept.size() > 1 ? 2 : 1);
    component = build();
  }
  return FolderWithSlash(folder) + component;
}

QString withoutBlanks(QString text) {
  return text.remove(u' ');
}

}  // namespace

QString ShortenTextLeft(const QString& Text, int MaxLen) {
  if (MaxLen >= Text.size()) return Text;
  // With 20 characters and MaxLen 10 the cut is 7, so the last 13 follow the dots. With MaxLen 18
  // it would be -1 and is held at 0.
  const qsizetype cut = qMax<qsizetype>(0, Text.size() - MaxLen - 3);
  return QStringLiteral("...") + Text.mid(cut);
}

QString SecondsToTimeString(int Seconds, bool WithHours) {
  return SecondsToTimeText(Seconds, WithHours);
}

QString TimeTextToSeconds(const QString& Text) {
  auto part = [&](qsizetype from) -> qint64 {
    bool ok = false;
    const int value = Text.mid(from, 2).toInt(&ok);
    return ok ? quint16(value) : 0;
  };
  // Parts are read at fixed offsets, so "01:02:03" gives 3600 + 120 + 3 = 3723.
  return QString::number(part(0) * 3600 + part(3) * 60 + part(6));
}

QString MakeTempID32FileName(const QString& Folder, const QString& FileName, int Number) {
  return tempTagFileName(Folder, withoutBlanks(FileName), Number, QStringLiteral(".ID32"));
}

QString MakeTempID31FileName(const QString& Folder, const QString& FileName, int Number) {
  return tempTagFileName(Folder, withoutBlanks(FileName), Number, QStringLiteral(".ID31"));
}

QString MakeTempLyrics3FileName(const QString& Folder, const QString& FileName, int Number) {
  QString flat = FileName;
  flat.remove(u'/').remove(u'\\').remove(u':').remove(u' ');
  return tempTagFileName(Folder, flat, Number, QStringLiteral(".L3"));
}

bool IsSupportedAudioFile(const QString& FileName) {
  return IsAudioFile(FileName);
}

bool IsMPEGPlusFile(const QString& FileName) {
  const QString ext = UpperExtension(FileName);
  return ext == QLatin1String(".MP+") || ext == QLatin1String(".MPC");
}

QString ListedForMessage(const QStringList& Items, int Shown) {
  return platform::listedForMessage(Items, Shown, QStringLiteral("\r"));
}

QString MakeUniqueNumberedName(const QStringList& List, const QString& BaseName, Qt::CaseSensitivity Compare) {
  // Fills gaps: with "A(1)" and "A(3)" listed, "A" gives "A(2)". The loop ends because a finite
  // list cannot hold every number.
  for (qint64 n = 1;; ++n) {
    const QString candidate = QStringLiteral("%1(%2)").arg(BaseName).arg(n);
    if (!List.contains(candidate, Compare)) return candidate;
  }
}

