#include "platform/held_cd_image.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/open_file.h"
#include "platform/private_folder.h"
#include "platform/xdg_folders.h"

namespace platform {

namespace {

const QString kFolderPrefix = QStringLiteral("cdimage-");

bool IsHeldFolderName(const QString& Name) {
  // mkdtemp's six letters or digits.
  static const QRegularExpression Pattern(QStringLiteral("^cdimage-[A-Za-z0-9]{6}$"));
  return Pattern.match(Name).hasMatch();
}

// The process's open descriptors, as they were a moment ago.
std::vector<int> OpenDescriptors() {
  std::vector<int> Handles;
  DIR* Dir = ::opendir("/proc/self/fd");
  if (!Dir) return Handles;
  const int Own = ::dirfd(Dir);
  while (const dirent* Entry = ::readdir(Dir)) {
    bool Number = Entry->d_name[0] != '\0';
    for (const char* C = Entry->d_name; *C; ++C) Number = Number && *C >= '0' && *C <= '9';
    if (Number && std::atoi(Entry->d_name) != Own) Handles.push_back(std::atoi(Entry->d_name));
  }
  ::closedir(Dir);
  return Handles;
}

// Makes `Handle` read the file `Live` is open on, through an open file of its own, at the
// place `Handle` was.
void Reattach(int Handle, int Live) {
  const int Fresh = ::open(handlePath(Live).constData(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (Fresh < 0) return;
  const off_t At = ::lseek(Handle, 0, SEEK_CUR);
  if (At > 0) ::lseek(Fresh, At, SEEK_SET);
  ::dup3(Fresh, Handle, O_CLOEXEC);
  ::close(Fresh);
}

bool WriteAll(int Handle, const QByteArray& Bytes, qint64 At) {
  for (qsizetype Done = 0; Done < Bytes.size();) {
    const ssize_t Wrote = ::pwrite(Handle, Bytes.constData() + Done, size_t(Bytes.size() - Done), off_t(At + Done));
    if (Wrote < 0 && errno == EINTR) continue;
    if (Wrote <= 0) return false;
    Done += Wrote;
  }
  return true;
}

// Empties and removes the held-image folder `Name` in the folder open as `Parent`, when
// it is one a run left behind: the user's own, holding only links and files, not locked by
// a disc that is open.
bool RemoveIfLeftOver(int Parent, const QByteArray& Name) {
  const int Handle = ::openat(Parent, Name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (Handle < 0) return false;
  bool Removed = false;
  struct stat Status {};
  // A lock that cannot be asked for (a file system without locks) counts as held.
  if (::fstat(Handle, &Status) == 0 && Status.st_uid == ::geteuid() && ::flock(Handle, LOCK_EX | LOCK_NB) == 0) {
    std::vector<QByteArray> Entries;
    bool OnlyFiles = true;
    if (DIR* Dir = ::fdopendir(::fcntl(Handle, F_DUPFD_CLOEXEC, 0))) {
      while (const dirent* Entry = ::readdir(Dir)) {
        const QByteArray Entered(Entry->d_name);
        if (Entered == "." || Entered == "..") continue;
        struct stat Inside {};
        if (::fstatat(Handle, Entry->d_name, &Inside, AT_SYMLINK_NOFOLLOW) != 0 ||
            !(S_ISLNK(Inside.st_mode) || S_ISREG(Inside.st_mode)))
          OnlyFiles = false;
        Entries.push_back(Entered);
      }
      ::closedir(Dir);
    } else {
      OnlyFiles = false;
    }
    if (OnlyFiles) {
      for (const QByteArray& Entry : Entries) ::unlinkat(Handle, Entry.constData(), 0);
      // Still the folder that was emptied, under that name.
      struct stat Now {};
      Removed = ::fstatat(Parent, Name.constData(), &Now, AT_SYMLINK_NOFOLLOW) == 0 && Now.st_dev == Status.st_dev &&
                Now.st_ino == Status.st_ino && ::unlinkat(Parent, Name.constData(), AT_REMOVEDIR) == 0;
    }
  }
  ::close(Handle);
  return Removed;
}

}  // namespace

int removeLeftoverDiscImageFolders() {
  const QByteArray Folder = QFile::encodeName(defaultTemporaryFolder());
  const int Parent = ::open(Folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Parent < 0) return 0;
  std::vector<QByteArray> Names;
  if (DIR* Dir = ::fdopendir(::fcntl(Parent, F_DUPFD_CLOEXEC, 0))) {
    while (const dirent* Entry = ::readdir(Dir))
      if (IsHeldFolderName(QFile::decodeName(Entry->d_name))) Names.emplace_back(Entry->d_name);
    ::closedir(Dir);
  }
  int Removed = 0;
  for (const QByteArray& Name : Names)
    if (RemoveIfLeftOver(Parent, Name)) ++Removed;
  ::close(Parent);
  return Removed;
}

namespace cdio_detail {

HeldCdImage::HeldCdImage() {
  // In the program's own temporary folder, else in the system's.
  const QString Own = defaultTemporaryFolder();
  const QByteArray Template = QFile::encodeName(makePrivateFolder(Own) ? Own + kFolderPrefix + QStringLiteral("XXXXXX")
                                                                       : QDir::tempPath() + QStringLiteral("/vt2-cdimage-XXXXXX"));
  for (int Attempt = 0; Attempt < 8; ++Attempt) {
    QByteArray Name = Template;
    if (!::mkdtemp(Name.data())) return;
    const int Handle = ::open(Name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (Handle < 0) continue;
    // Locked for the life of the disc. A remover may have found the folder between its
    // making and the lock, and then removed it: that folder is given up for another.
    ::flock(Handle, LOCK_SH);
    struct stat Status {};
    if (::fstat(Handle, &Status) != 0 || Status.st_nlink == 0) {
      ::close(Handle);
      continue;
    }
    Folder = Handle;
    FolderPath = QFile::decodeName(Name);
    return;
  }
}

HeldCdImage::~HeldCdImage() {
  for (const QByteArray& Link : Links) ::unlinkat(Folder, Link.constData(), 0);
  for (const Held& File : Files) {
    ::close(File.Handle);
    if (File.Live >= 0) ::close(File.Live);
  }
  if (Folder >= 0) {
    ::rmdir(QFile::encodeName(FolderPath).constData());
    ::close(Folder);
  }
}

QString HeldCdImage::Copy(qint64 Size, const std::vector<Extent>& Extents, int Live) {
  const int Handle = ::memfd_create("cd-image", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  bool Made = Handle >= 0 && ::ftruncate(Handle, off_t(Size)) == 0;
  for (const Extent& P : Extents) Made = Made && P.At >= 0 && P.At + P.Bytes.size() <= Size && WriteAll(Handle, P.Bytes, P.At);
  Made = Made && ::fcntl(Handle, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) == 0;
  struct stat Status {};
  Made = Made && ::fstat(Handle, &Status) == 0;
  if (!Made) {
    if (Handle >= 0) ::close(Handle);
    if (Live >= 0) ::close(Live);
    return {};
  }
  Files.push_back({Handle, Live, Status.st_dev, Status.st_ino});
  return QString::fromLatin1(handlePath(Handle));
}

QString HeldCdImage::Show(const QString& Name, const QString& Target) {
  const QByteArray Link = QFile::encodeName(Name);
  if (Folder < 0 || Target.isEmpty() || Link.isEmpty() || Link.contains('/') || Link == "." || Link == "..") return {};
  if (::symlinkat(QFile::encodeName(Target).constData(), Folder, Link.constData()) != 0) return {};
  Links.push_back(Link);
  return FolderPath + u'/' + Name;
}

bool HeldCdImage::Owns(int Handle) const {
  if (Handle == Folder) return true;
  for (const Held& File : Files)
    if (Handle == File.Handle || Handle == File.Live) return true;
  return false;
}

void HeldCdImage::ReadLiveFiles() {
  for (int Handle : OpenDescriptors()) {
    struct stat Status {};
    if (Owns(Handle) || ::fstat(Handle, &Status) != 0) continue;
    for (const Held& File : Files)
      if (File.Live >= 0 && Status.st_dev == File.Device && Status.st_ino == File.Inode) Reattach(Handle, File.Live);
  }
  // The library opens some files only when it first reads them, by the copy's path.
  for (const Held& File : Files)
    if (File.Live >= 0) Reattach(File.Handle, File.Live);
}

void HeldCdImage::SettleLibraryDescriptors(bool Opened) {
  for (int Handle : OpenDescriptors()) {
    struct stat Status {};
    if (Owns(Handle) || ::fstat(Handle, &Status) != 0) continue;
    for (const Held& File : Files) {
      if (Status.st_dev != File.Device || Status.st_ino != File.Inode) continue;
      if (Opened)
        ::fcntl(Handle, F_SETFD, ::fcntl(Handle, F_GETFD) | FD_CLOEXEC);
      else
        ::close(Handle);
      break;
    }
  }
}

}  // namespace cdio_detail
}  // namespace platform
