/*
 * Moves text between strings and files, with playlist_text doing the decoding, line splitting and
 * encoding. LoadTextLines and SaveTextLines work on a given path and hand a failure back as text.
 * ImportTextLines and ExportTextLines put a file chooser in front of them and turn that text into
 * a message box; a cancelled chooser ends either one without a message.
 */
#include "explorer/TextLinesFile.h"

#include <QFile>

#include "platform/dialogs.h"
#include "platform/safe_write.h"
#include "platform/save_notes_text.h"
#include "playback/PlaylistText.h"

std::optional<QString> LoadTextLines(const QString& FileName, QString* Error) {
  QFile File(FileName);
  if (!File.open(QIODevice::ReadOnly)) {
    if (Error) *Error = File.errorString();
    return std::nullopt;
  }
  const QByteArray Bytes = File.readAll();
  // readAll has no failure result of its own and returns what it got so far, so only the error
  // state tells a broken read from a short or empty file.
  if (File.error() != QFileDevice::NoError) {
    if (Error) *Error = File.errorString();
    return std::nullopt;
  }
  // Line ends are made uniform here: "a", CR LF, "b" comes back as "a", LF, "b".
  return playlist_text::splitLines(playlist_text::decode(Bytes)).join(QLatin1Char('\n'));
}

bool SaveTextLines(const QString& FileName, const QString& Text, QString* Error, platform::SaveNotes* Notes) {
  return platform::safeWriteFile(FileName, playlist_text::encodeLines(playlist_text::splitLines(Text)), Error, Notes);
}

namespace {

const QString kTextFilter = QStringLiteral("Text files (*.txt)|*.txt|All files (*)|*");

void reportFileError(const QString& Action, const QString& FileName, const QString& Why) {
  platform::dialogs().MessageDlg(QStringLiteral("Could not %1 \"%2\".\r\n%3").arg(Action, FileName, Why),
                                 platform::MsgType::Error, platform::OK);
}

}  // namespace

std::optional<QString> ImportTextLines(const QString& Caption) {
  QString fileName;
  if (!platform::dialogs().OpenFileName(Caption, kTextFilter, fileName)) return std::nullopt;
  QString why;
  std::optional<QString> text = LoadTextLines(fileName, &why);
  if (!text) reportFileError(QStringLiteral("read"), fileName, why);
  return text;
}

void ExportTextLines(const QString& Caption, const QString& Text) {
  QString fileName;
  if (!platform::dialogs().SaveFileName(Caption, QStringLiteral("txt"), kTextFilter, fileName)) return;
  QString why;
  platform::SaveNotes notes;
  if (!SaveTextLines(fileName, Text, &why, &notes))
    reportFileError(QStringLiteral("write"), fileName, why);
  else
    platform::warnSavedFileNotes(fileName, notes);
}
