/*
 * Lists the audio files of a folder, or of a whole tree, by reading directories through POSIX
 * calls and sorting what they hold. Each scan sets up its own Walk, whose lists, set of seen
 * folders and stop flag are shared by all levels of the recursion. A folder is read to its end and
 * closed before its sub-folders are entered, so open descriptors do not pile up with depth. Once
 * stop is set, every level returns and the files gathered so far remain for the caller.
 */
#include "core/KZRFolderScan.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/TextHelpers.h"

namespace {

enum class Pattern { None, MPx, Ogg };

Pattern patternOf(const QString& name) {
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // The dot and exactly three characters must end the name: "a.mp3" has size 5 and its dot at 1,
  // which leaves 4.
  if (dot < 0 || name.size() - dot != 4) return Pattern::None;
  const QStringView ext = QStringView(name).sliced(dot + 1);
  if (ext.startsWith(QLatin1String("MP"), Qt::CaseInsensitive))
    return IsSupportedAudioFile(name) ? Pattern::MPx : Pattern::None;
  return ext.compare(QLatin1String("OGG"), Qt::CaseInsensitive) == 0 ? Pattern::Ogg : Pattern::None;
}

struct Entry {
  QString Name;
  bool Folder = false;
  Pattern Kind = Pattern::None;
};

bool byName(const Entry& a, const Entry& b) {
  const int c = a.Name.compare(b.Name, Qt::CaseInsensitive);
  // Names that differ only in letter case are ordered by an exact comparison, which keeps the
  // order the same from scan to scan.
  return c != 0 ? c < 0 : a.Name < b.Name;
}

// The kind and size of a file the list shows.
bool listedKind(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_size >= TKZRFolderScan::MinimumSize; }

// A large folder asks whether to stop every so many entries, not only when it is entered.
constexpr int EntriesPerPoll = 256;

struct Walk {
  std::function<bool()> cancelled;
  std::function<bool()> poll;  // asked inside large folders; true stops the walk
  std::function<void(const QStringList&)> folderDone;
  std::function<void(const QString&)> entering;
  bool namesOnly = false;
  QSet<QPair<quint64, quint64>> seen;  // device and inode of every folder entered
  QStringList mpFiles, oggFiles, mpFolders, oggFolders;
  bool stop = false;
  bool stopAtFirstFile = false;

  void folder(const QString& path, bool recursive) {
    if (recursive && cancelled && cancelled()) {
      stop = true;
      return;
    }
    const QByteArray native = QFile::encodeName(path);
    // Identity and entries are both read through this one descriptor, so the folder checked is the
    // folder listed. One that cannot be opened is passed over silently.
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat self {};
    if (::fstat(fd, &self) != 0 || !markSeen(self)) {
      ::close(fd);
      return;
    }
    // On success the stream owns fd and closedir releases it; only a failure leaves it to be
    // closed here.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
      ::close(fd);
      return;
    }
    if (entering) entering(QDir::cleanPath(path));
    std::vector<Entry> entries;
    int read = 0;
    while (const dirent* e = ::readdir(dir)) {
      if (poll && ++read % EntriesPerPoll == 0 && poll()) {
        stop = true;
        break;
      }
      const QString name = QFile::decodeName(e->d_name);
      const bool dotName = name.startsWith(QLatin1Char('.'));
      const Pattern p = patternOf(name);
      const bool maybeFolder = e->d_type == DT_DIR || e->d_type == DT_LNK || e->d_type == DT_UNKNOWN;
      // Drops other names before the costlier look at the entry. The dot test also keeps "." and
      // ".." from being walked.
      if (p == Pattern::None && (!recursive || dotName || !maybeFolder)) continue;
      if (namesOnly && e->d_type == DT_REG) {
        if (p != Pattern::None) entries.push_back({name, false, p});
        continue;
      }
      if (namesOnly && e->d_type == DT_DIR) {
        if (recursive && !dotName) entries.push_back({name, true, Pattern::None});
        continue;
      }
      struct stat st {};
      // Needed for links and unknown types; a link whose target is gone fails here and is skipped.
      if (::fstatat(::dirfd(dir), e->d_name, &st, 0) != 0) continue;  // follows links
      if (S_ISDIR(st.st_mode)) {
        if (recursive && !dotName) entries.push_back({name, true, Pattern::None});
      } else if (p != Pattern::None && listedKind(st)) {
        entries.push_back({name, false, p});
      }
    }
    ::closedir(dir);
    // A folder stopped midway adds none of its files.
    if (stop) return;
    std::sort(entries.begin(), entries.end(), byName);

    const QString prefix = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
    bool anyMP = false, anyOgg = false;
    for (const Entry& e : entries) {
      if (e.Folder) continue;
      if (e.Kind == Pattern::Ogg) {
        oggFiles << prefix + e.Name;
        anyOgg = true;
      } else {
        mpFiles << prefix + e.Name;
        anyMP = true;
      }
    }
    if (stopAtFirstFile && (anyMP || anyOgg)) {
      stop = true;
      return;
    }
    if (recursive) {
      if (anyMP) mpFolders << prefix;
      if (anyOgg) oggFolders << prefix;
      if (folderDone) folderDone(mpFiles);
      for (const Entry& e : entries) {
        // The flag may have been set inside the sub-folder just walked.
        if (stop) return;
        if (e.Folder) folder(prefix + e.Name, true);
      }
    }
  }

  bool markSeen(const struct stat& st) {
    // Inode numbers are unique only within one device, hence the pair.
    const QPair<quint64, quint64> key(quint64(st.st_dev), quint64(st.st_ino));
    if (seen.contains(key)) return false;
    seen.insert(key);
    return true;
  }
};

}  // namespace

TKZRScanResult TKZRFolderScan::Scan(const QString& Folder, bool Recursive) {
  Walk walk;
  walk.cancelled = Cancelled;
  walk.poll = Cancelled;
  walk.folderDone = FolderDone;
  walk.entering = Entering;
  walk.namesOnly = NamesOnly;
  const QString folder = Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/');
  walk.folder(folder, Recursive);
  TKZRScanResult result;
  // stopAtFirstFile is off here, so stop can only mean that Cancelled answered true.
  result.Cancelled = walk.stop;
  result.Files = walk.mpFiles + walk.oggFiles;
  result.Folders = Recursive ? walk.mpFolders + walk.oggFolders : QStringList{folder};
  return result;
}

bool TKZRFolderScan::HoldsFilesBelow(const QString& Folder, int MaxFolders) {
  Walk walk;
  int visited = 0;
  // Counts folders through the cancel question, asked once per folder: with a limit of 500, the
  // 501st ends the walk.
  walk.cancelled = [&visited, MaxFolders] { return ++visited > MaxFolders; };
  walk.stopAtFirstFile = true;
  walk.folder(Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/'), true);
  return !walk.mpFiles.isEmpty() || !walk.oggFiles.isEmpty();
}

bool TKZRFolderScan::IsListedName(const QString& Name) {
  // Without a slash lastIndexOf gives -1, so the name is taken from 0, whole.
  return patternOf(Name.mid(Name.lastIndexOf(QLatin1Char('/')) + 1)) != Pattern::None;
}

bool TKZRFolderScan::IsListedFile(const QString& Path) {
  struct stat st {};
  return ::stat(QFile::encodeName(Path).constData(), &st) == 0 && listedKind(st);
}
