#include "explorer/FilenameChanger.h"

#include <QFileInfo>

#include "platform/dialogs.h"
#include "platform/fileops.h"

namespace {

// The extension with its dot: what follows the last dot of a name that neither starts nor
// ends with it ("a.b.ogg" -> ".ogg"; ".hidden", "README" and "a." have none).
QString extensionOf(const QString& Name) {
  const qsizetype Dot = Name.lastIndexOf(u'.');
  return Dot > 0 && Dot < Name.size() - 1 ? Name.mid(Dot) : QString();
}

// A name that is empty, nothing but an extension, the folder itself or its parent, or that
// holds a separator would leave the folder or vanish from the lists.
bool IsRefusedName(const QString& Old, const QString& New) {
  const QString Extension = extensionOf(Old);
  return New.isEmpty() || (!Extension.isEmpty() && New.compare(Extension, Qt::CaseInsensitive) == 0) ||
         New == QStringLiteral(".") || New == QStringLiteral("..") || New.contains(u'/') || New.contains(QChar(0));
}

}  // namespace

QString TFilenameChange::Apply(const QString& Old) const {
  const QString Extension = extensionOf(Old);
  QString New = Old.left(Old.size() - Extension.size());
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
    case AddAfter:
      New += Added;
      break;
  }
  return New + Extension;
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
    // Such names are refused, as is every existing target.
    const bool Refused = IsRefusedName(Old, New);
    const bool Unchanged = !Refused && New == Old;
    if (!Refused && !Unchanged && platform::fileops::rename(Path, Folder + New)) {
      Result.NewNames << New;
      Result.OldNames << Old;
      Result.Folders << Folder;
      continue;
    }
    Result.NewNames << QString();
    Result.OldNames << QString();
    Result.Folders << QString();
    // A name the operation leaves as it is needs no rename: the file stays, and that is no
    // failure.
    if (Unchanged) {
      ++Result.Unchanged;
      continue;
    }
    platform::dialogs().MessageDlg(UnableToRenameText(Path, Folder + New), platform::MsgType::Information,
                                   platform::OK);
  }
  return Result;
}
