#pragma once
// A file's extended attributes and ACL as independent tools read and set them (getfattr,
// setfattr, getfacl, setfacl from Debian's attr and acl packages: scripts/setup.sh installs
// them, and a test fails without them), and a temporary folder on a file system that keeps
// them.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/xattr.h>

#include "support/other_user.h"
#include "support/peer_process.h"

// Runs one of the tools; its output, or "<tool> failed: ..." (which no expected text is).
inline QString attributeTool(const QString& Tool, const QStringList& Args) {
  const PeerResult r = runProgram(QStringLiteral("/usr/bin/") + Tool, Args);
  if (!r.ran || r.exitCode != 0) return Tool + QStringLiteral(" failed: ") + r.err + r.out;
  return r.out;
}

// Every extended attribute of the file (the ACL's among them), names and values in hex, as
// getfattr dumps them, without the line that names the file.
inline QString getfattr(const QString& File) {
  QStringList Lines = attributeTool(QStringLiteral("getfattr"), {"--absolute-names", "-d", "-m", "-", "-e", "hex", File})
                          .split(u'\n', Qt::SkipEmptyParts);
  Lines.removeIf([](const QString& Line) { return Line.startsWith(QLatin1String("# file:")); });
  return Lines.join(u'\n');
}

// The file's ACL as getfacl prints it (owner and group included), without the line that names
// the file.
inline QString getfacl(const QString& File) {
  QStringList Lines =
      attributeTool(QStringLiteral("getfacl"), {"--absolute-names", File}).split(u'\n', Qt::SkipEmptyParts);
  Lines.removeIf([](const QString& Line) { return Line.startsWith(QLatin1String("# file:")); });
  return Lines.join(u'\n');
}

// Sets the ACL entries (setfacl -m) or the attribute (setfattr); true when the tool did.
inline bool setfacl(const QString& File, const QString& Entries) {
  return !attributeTool(QStringLiteral("setfacl"), {"-m", Entries, File}).contains(QLatin1String("failed:"));
}
inline bool setfattr(const QString& File, const QString& Name, const QString& Value) {
  return !attributeTool(QStringLiteral("setfattr"), {"-n", Name, "-v", Value, File}).contains(QLatin1String("failed:"));
}

// Whether files in Folder keep an extended attribute of the user's namespace and an ACL
// entry: tried on a file made there for the purpose.
inline bool keepsAttributes(const QString& Folder) {
  const QString Probe = Folder + QStringLiteral("/.attribute-probe");
  QFile File(Probe);
  if (!File.open(QIODevice::WriteOnly)) return false;
  File.close();
  const QByteArray Name = QFile::encodeName(Probe);
  const bool Keeps = ::setxattr(Name.constData(), "user.probe", "1", 1, 0) == 0 &&
                     setfacl(Probe, QStringLiteral("u:daemon:r"));
  QFile::remove(Probe);
  return Keeps;
}

// A temporary folder whose files keep extended attributes and ACLs, which a user without
// privileges may reach when asked to (OthersReach): in the temporary folder when its file
// system keeps them (a tmpfs of an older system does not), else under the build folder, on
// the main disk. A test of the attributes then never depends on where TMPDIR points.
class AttributeFolder : public QTemporaryDir {
 public:
  enum Reach { OwnUser, OthersReach };
  explicit AttributeFolder(Reach Who = OwnUser) : QTemporaryDir(templatePath(Who)) {}

 private:
  static QString templatePath(Reach Who) {
    QStringList Candidates = {QDir::tempPath(), QStringLiteral(VANTOR_BINARY_DIR)};
    if (Who == OthersReach) Candidates.prepend(QFileInfo(TemporaryDirOthersReach::templatePath()).path());
    for (const QString& Folder : Candidates)
      if ((Who == OwnUser || othersMayReach(Folder)) && keepsAttributes(Folder))
        return Folder + QStringLiteral("/vt2-attributes-XXXXXX");
    return QDir::tempPath() + QStringLiteral("/vt2-attributes-XXXXXX");  // the test then fails on the tools' word
  }
};
