#include "explorer/FilenameChanger.h"

#include <QFileInfo>

#include "platform/dialogs.h"
#include "platform/fileops.h"

QString TFilenameChange::Apply(const QString& Old) const {
  QString New = Old;
  switch (Operation) {
    case DeleteFirst:
      New.remove(0, qMax(0, Count));
      break;
    case DeleteLast:
      // More characters than the name holds delete nothing.
      if (Count > 0 && Count <= New.size()) New.chop(Count);
      break;
    case Change:
      if (!Original.isEmpty()) New.replace(Original, Replacement, Qt::CaseInsensitive);
      break;
    case AddBefore:
      New = Added + New;
      break;
    case AddAfter: {
      // In front of the extension's dot, whatever the extension's length; a name without
      // an extension gets the text at its end.
      const qsizetype Dot = New.lastIndexOf(u'.');
      if (Dot > 0)
        New.insert(Dot, Added);
      else
        New += Added;
      break;
    }
  }
  return New;
}

bool TFilenameChange::IsComplete() const {
  switch (Operation) {
    case DeleteFirst:
    case DeleteLast:
      return Count > 0;
    case Change:
      return !Original.isEmpty() && !Replacement.isEmpty();
    case AddBefore:
    case AddAfter:
      return !Added.isEmpty();
  }
  return false;
}

QString UnableToRenameText(const QString& OldPath, const QString& NewPath) {
  return QStringLiteral("Unable to rename file\r\r%1\r\rto\r\r%2").arg(OldPath, NewPath);
}

TFilenameChangeResult RenameFiles(const QStringList& Files, const TFilenameChange& Change) {
  TFilenameChangeResult Result;
  for (const QString& Path : Files) {
    const QString Old = QFileInfo(Path).fileName();
    const QString Folder = Path.left(Path.size() - Old.size());
    const QString New = Change.Apply(Old);
    // An empty name, a dot name of the folder itself or a separator would leave the
    // folder: such names are refused, as is every existing target.
    const bool Refused = New.isEmpty() || New == QStringLiteral(".") || New == QStringLiteral("..") ||
                         New.contains(u'/') || New.contains(QChar(0));
    if (!Refused && platform::fileops::rename(Path, Folder + New)) {
      Result.NewNames << New;
      Result.OldNames << Old;
      Result.Folders << Folder;
      continue;
    }
    Result.NewNames << QString();
    Result.OldNames << QString();
    Result.Folders << QString();
    platform::dialogs().MessageDlg(UnableToRenameText(Path, Folder + New), platform::MsgType::Information,
                                   platform::OK);
  }
  return Result;
}
