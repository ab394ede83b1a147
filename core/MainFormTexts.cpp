/*
 * Builds the main window's status and message texts from plain values, without keeping any state.
 * Most functions fill one fixed pattern; UnavailableFilesText sorts its input into two lists
 * first. Paths in the status texts are shortened from the left, so the file name at the end stays
 * readable.
 */
#include "core/MainFormTexts.h"

#include <QFileInfo>
#include <QStringList>

#include "core/TextHelpers.h"

namespace MainFormTexts {

std::optional<QString> ActivityText(int Activity) {
  static const char* const texts[] = {"",          "Scanning...",       "Updating...",
                                      "Caching...", "Reading Database...", "Rating files...",
                                      "Deleting tags...", "Updating Database...", "Reindexing..."};
  // The limit follows the table: with nine entries 8 is the last valid value and 9 gives nullopt.
  // Activity 0 gives an empty text, which is not the same as nullopt.
  if (Activity < 0 || Activity >= int(std::size(texts))) return std::nullopt;
  return QString::fromLatin1(texts[Activity]);
}

QString PlayerStatusWord(int Kind) {
  switch (Kind) {
    case 0: return QStringLiteral("Stopped");
    case 1: return QStringLiteral("Playing");
    case 2: return QStringLiteral("Reserved");
    case 3: return QStringLiteral("Paused");
    default: return {};
  }
}

QString PlayerStatusPanelText(const QString& Word, const QString& FileName) {
  // Both values go into one arg() call, which fills the pattern in a single pass; with chained
  // calls a "%2" inside the first value would be replaced too.
  return QStringLiteral("%1: %2").arg(Word, ShortenTextLeft(FileName, 75));
}

QString CDAudioDriveText(const QString& Drive) {
  return QStringLiteral("CD-Audio drive: %1").arg(ShortenTextLeft(Drive, 75));
}

QString NotAvailableText() { return QStringLiteral("Not available in this version yet"); }

QString SilentPlayingWord() { return QStringLiteral("Playing (no sound)"); }

QString NoAudioOutputText(const QString& FileName) {
  return QStringLiteral("Playing without sound (no audio output device was found): %1").arg(ShortenTextLeft(FileName, 75));
}

QString PlayerStatusHint(const QString& Word, const TPlayingFileInfo& Info) {
  const QFileInfo file(Info.FileName);
  return QStringLiteral("%1:\r\nPath: %2\r\nFilename: %3\r\nLength: %4\r\nBitrate: %5 kBps\r\nTags: %6")
      .arg(Word, file.path() + u'/', file.fileName(), Info.LengthText, QString::number(Info.BitRate), Info.TagKindText);
}

QString SomeFilesUnavailableText() {
  return QStringLiteral("One or more files in the selection\r\nwere unavailable at the moment.");
}
QString NoAvailableFilesText() { return QStringLiteral("The selection doesn't contain any\ravailable files."); }
QString StartNoticeText(const QString& CDDriveNotice, const QString& UnguardedReason) {
  QStringList notices;
  // The unguarded reason comes first, against the parameter order.
  for (const QString& notice : {UnguardedReason, CDDriveNotice})
    if (!notice.isEmpty()) notices << notice;
  return notices.join(QStringLiteral("  "));
}

QString NoMPEGFilesText() { return QStringLiteral("The selection does not containt any\rMPEG files."); }

QString UnavailableFilesText(const QStringList& Skipped, int Selected, bool AnyTaken, const QStringList& Causes) {
  QStringList notFound, unreachable;
  for (qsizetype i = 0; i < Skipped.size(); ++i) {
    // value() gives an empty string past the end, so a short or empty Causes counts the remaining
    // files as not found. With Skipped a, b, c, Causes "", "loop" and 5 selected, a and c go under
    // "2 of 5 selected files were not found:" and "b (loop)" under the other heading.
    const QString cause = Causes.value(i);
    if (cause.isEmpty()) notFound << Skipped[i];
    else unreachable << QStringLiteral("%1 (%2)").arg(Skipped[i], cause);
  }
  QStringList parts;
  if (!notFound.isEmpty())
    parts << (notFound.size() == 1 ? QStringLiteral("1 of %1 selected files was not found:").arg(Selected)
                                   : QStringLiteral("%1 of %2 selected files were not found:")
                                         .arg(notFound.size())
                                         .arg(Selected)) +
                 QLatin1Char('\r') + ListedForMessage(notFound);
  if (!unreachable.isEmpty())
    parts << QStringLiteral("%1 of %2 selected files could not be reached through their symbolic links:")
                     .arg(unreachable.size())
                     .arg(Selected) +
                 QLatin1Char('\r') + ListedForMessage(unreachable);
  return (AnyTaken ? SomeFilesUnavailableText() : NoAvailableFilesText()) + QStringLiteral("\r\r") +
         parts.join(QStringLiteral("\r\r"));
}

}  // namespace MainFormTexts
