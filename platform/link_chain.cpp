#include "platform/link_chain.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The most links the system follows while it opens one name (Linux's limit).
constexpr int kMaxLinks = 40;
// A chain longer than the system follows is still walked this far to tell a loop (and its
// length) apart from a chain that is only long.
constexpr int kMaxWalked = 4096;

// The text before the last "/" of `path`, as it stands: a "..", or a folder that is itself
// a link, is left for the system to resolve, which it does from where the folder really
// lies. Cleaning it here ("a/link/../b" to "a/b") would name another folder.
QString folderText(const QString& path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  if (slash < 0) return QStringLiteral(".");
  if (slash == 0) return QStringLiteral("/");
  return path.left(slash);
}

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The name a link leads to that does not exist, as plainly as it can be told: by the real
// path of its folder when that folder exists (a relative text's ".." steps taken where the
// link really lies), else as the text reads with its steps folded.
QString missingName(const QString& at) {
  const qsizetype slash = at.lastIndexOf(u'/');
  char* real = ::realpath(QFile::encodeName(folderText(at)).constData(), nullptr);
  if (!real) return QDir::cleanPath(at);
  QString folder = QFile::decodeName(real);
  std::free(real);
  if (!folder.endsWith(u'/')) folder += u'/';
  return folder + at.mid(slash + 1);
}

// A chain without a loop that the system gives up on all the same: it says so, and how long.
LinkEnd tooLong(LinkEnd end) {
  end.path.clear();
  end.error = (end.links >= kMaxWalked ? QStringLiteral("its chain of more than %1 symbolic links")
                                       : QStringLiteral("its chain of %1 symbolic links"))
                  .arg(end.links) +
              QStringLiteral(" is longer than the %1 the system follows").arg(kMaxLinks);
  return end;
}

// Each chain on a path is short enough, but together they hold more links than the system
// follows while it opens one name.
QString tooMany() {
  return QStringLiteral("its path passes through more symbolic links than the %1 the system follows").arg(kMaxLinks);
}

LinkEnd follow(const QString& path, bool askFolders);

// Why `path` cannot be reached (see unreachableCause); with `askFolders`, a chain on the way
// that leads into a folder whose own links break says that too, one level deep (so that
// links that lead into each other's folders are never walked without end).
QString cause(const QString& path, bool askFolders) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) == 0) return {};
  const int why = errno;
  // The folders on the way in the order the system meets them: the first whose own chain
  // breaks is what stops it. Each is followed as a name of its own, the folders before it
  // left for the system to resolve, as they resolve well.
  for (qsizetype slash = path.indexOf(u'/', 1); slash > 0; slash = path.indexOf(u'/', slash + 1)) {
    const QString folder = path.left(slash);
    if (folder.endsWith(u'/')) continue;
    const LinkEnd end = follow(folder, askFolders);
    // Every text of a chain's trouble starts "its ...": said here of the folder.
    if (!end.ok())
      return QStringLiteral("its path passes through the folder %1, whose %2").arg(folder, end.error.mid(4));
    // A folder that is not there ends the way: what lies beyond it cannot be told. One the
    // system gives up on, though its own chain is short enough, is reached by too many.
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0) return errno == ELOOP ? tooMany() : QString();
  }
  const LinkEnd end = follow(path, askFolders);
  if (!end.ok()) return end.error;
  return why == ELOOP ? tooMany() : QString();
}

LinkEnd follow(const QString& path, bool askFolders) {
  LinkEnd end;
  QString at = path;
  QSet<std::pair<dev_t, ino_t>> passed;
  for (;;) {
    const QByteArray name = QFile::encodeName(at);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) {
      const int why = errno;
      // No link at all: the name is its own end, and what is wrong with it (if anything) is
      // for the save itself to find and say.
      if (end.links == 0) {
        end.path = path;
        return end;
      }
      if (end.links > kMaxLinks) return tooLong(end);
      const QString leads = end.links == 1 ? QStringLiteral("its symbolic link leads to %1")
                                           : QStringLiteral("its symbolic links lead to %1");
      // The name the chain reached lies behind a folder whose links break: that is said.
      if (const QString folders = askFolders ? cause(at, false) : QString(); !folders.isEmpty()) {
        end.error = (leads + QStringLiteral(", whose %2")).arg(at, folders.mid(4));
        return end;
      }
      end.error = why == ENOENT ? (leads + QStringLiteral(", which does not exist")).arg(missingName(at))
                                : (leads + QStringLiteral(": %2")).arg(at, systemError(why));
      return end;
    }
    if (!S_ISLNK(st.st_mode)) break;
    if (passed.contains({st.st_dev, st.st_ino})) {
      end.error = QStringLiteral("its symbolic links form a loop");
      return end;
    }
    if (end.links >= kMaxWalked) return tooLong(end);
    passed.insert({st.st_dev, st.st_ino});
    QByteArray text(PATH_MAX + 1, '\0');
    const ssize_t n = ::readlink(name.constData(), text.data(), size_t(text.size()));
    if (n <= 0 || n > PATH_MAX) {
      const int why = n < 0 ? errno : n == 0 ? EINVAL : ENAMETOOLONG;
      end.error = QStringLiteral("its symbolic link %1 cannot be read: %2").arg(at, systemError(why));
      return end;
    }
    text.truncate(n);
    ++end.links;
    const QString target = QFile::decodeName(text);
    at = target.startsWith(u'/') ? target : folderText(at) + u'/' + target;
  }
  if (end.links == 0) {
    end.path = path;
    return end;
  }
  if (end.links > kMaxLinks) return tooLong(end);
  // The end exists and is no link: its real path names the folder it really lies in.
  char* real = ::realpath(QFile::encodeName(at).constData(), nullptr);
  if (!real) {
    end.error = QStringLiteral("its symbolic links lead to %1: %2").arg(at, systemError(errno));
    return end;
  }
  end.path = QFile::decodeName(real);
  std::free(real);
  return end;
}

}  // namespace

LinkEnd followLinks(const QString& path) { return follow(path, true); }

QString unreachableCause(const QString& path) { return cause(path, true); }

}  // namespace platform
