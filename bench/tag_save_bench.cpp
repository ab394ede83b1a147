// A tag's save, as the program makes it, through a new copy (a tag that outgrows its room)
// and in place (one that fits where the old one is), and the advanced tag editor's "All" on
// a folder of songs whose tags grow, in the real main window (offscreen). The songs are
// settled (made long before the saves), about 0.6 MB each: ten seconds of 128 kbit/s MPEG
// audio behind an ID3v2.3 tag of a title, an artist and an album with 1 KB of padding.
//
// It uses only what older builds of the program have as well (the tag cache's commit, the
// main window, its folder explorer, the advanced tag editor), so that bench/compare_saves.sh
// can build it in an older build's tree too and run both side by side on copies of the same
// songs.
//
//   tag_save_bench make FOLDER N
//     N songs in FOLDER (made anew)
//   tag_save_bench save FILE copy|inplace
//     one save of a new title into FILE, the commit alone in measuredSave() (for callgrind's
//     --toggle-collect); "save <how> replaced <0|1>"
//   tag_save_bench saves FOLDER copy|inplace
//     one save into every song of FOLDER: "saves <n> thread_cpu_ms <ms> read_bytes <bytes>
//     replaced <count>"
//   tag_save_bench editor USER FOLDER
//     the main window on FOLDER, every song selected, the advanced tag editor opened, a long
//     composer typed and locked, "All >>" (in measuredAll()): "editor files <n> thread_cpu_ms <ms>
//     longest_unanswered_ms <ms> read_bytes <bytes> grown <count>"
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>

#include "bench/bench_main_form.h"
#include "bench/bench_user.h"
#include "bench/window_answer.h"
#include "controls/KZRCombo.h"
#include "core/CacheHandler.h"
#include "explorer/AdvancedTagEditorForm.h"
#include "explorer/AudioExplorerTreeFrame.h"
#include "mainwindow/ActionDataModuleUnit.h"
#include "mainwindow/VantorMainFormUnit.h"
#include "platform/shell_watcher.h"
#include "tags/MP3Object.h"

namespace {

constexpr int kFrames = 1470;      // ten seconds and more of 417-byte frames: about 0.6 MB
constexpr int kPadding = 1024;     // room in the tag, which a title of the same length fits
const QString kGrowing(3000, u'G');  // a value that outgrows that room

int Fail(const QString& Message) {
  std::fprintf(stderr, "tag_save_bench: %s\n", qPrintable(Message));
  return 1;
}

// The bytes this process read so far (the system's count of every read call).
qint64 BytesRead() {
  QFile io(QStringLiteral("/proc/self/io"));
  if (!io.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : io.readAll().split('\n'))
    if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
  return -1;
}

quint64 InodeOf(const QString& File) {
  struct stat status {};
  return ::stat(QFile::encodeName(File).constData(), &status) == 0 ? quint64(status.st_ino) : 0;
}

QByteArray TextFrame(const char* Id, const QByteArray& Text) {
  const QByteArray Body = '\0' + Text;
  QByteArray Frame(Id);
  for (int shift = 24; shift >= 0; shift -= 8) Frame += char((Body.size() >> shift) & 0xFF);
  return Frame + QByteArray(2, '\0') + Body;
}

QByteArray Song(int I) {
  const QByteArray Frames = TextFrame("TIT2", "Song " + QByteArray::number(I).rightJustified(5, '0')) +
                            TextFrame("TPE1", "Artist " + QByteArray::number(I % 7)) + TextFrame("TALB", "Album");
  const qint64 Size = Frames.size() + kPadding;
  QByteArray Tag("ID3\x03\x00\x00", 6);
  for (int shift = 21; shift >= 0; shift -= 7) Tag += char((Size >> shift) & 0x7F);
  QByteArray Audio(417, '\0');
  Audio.replace(0, 4, QByteArray("\xFF\xFB\x90\x44", 4));
  return Tag + Frames + QByteArray(kPadding, '\0') + Audio.repeated(kFrames);
}

int Make(const QString& Folder, int Count) {
  QDir(Folder).removeRecursively();
  if (!QDir().mkpath(Folder)) return Fail(QStringLiteral("Cannot create %1").arg(Folder));
  for (int i = 0; i < Count; ++i) {
    QFile out(QStringLiteral("%1/%2.mp3").arg(Folder).arg(i, 5, 10, QChar(u'0')));
    const QByteArray bytes = Song(i);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
      return Fail(QStringLiteral("Cannot write %1").arg(out.fileName()));
  }
  return 0;
}

// The new tag of File in the tag cache, as an editor leaves it there: the song's own title
// grown past the tag's room, or a title of its length.
bool CacheTag(const QString& File, bool Grow, const QString& Cache) {
  TMP3Object Tag;
  if (!Tag.LoadFromFile(File)) return false;
  Tag.SetTitle(Grow ? kGrowing : Tag.GetTitle().replace(QStringLiteral("Song"), QStringLiteral("Done")));
  return Tag.SaveID32(Cache);
}

__attribute__((noinline)) quint8 measuredSave(const QString& File, const QString& Cache) {
  return TCacheHandler(TCacheHandler::MinimumPadding, false, false, {}).Commit(File, Cache, QString());
}

// Saves into each file; the commits alone are measured. False when a save failed.
bool Save(const QStringList& Files, bool Grow, double& CpuMs, qint64& Read, int& Replaced) {
  QTemporaryDir Caches;
  const QString Cache = Caches.filePath(QStringLiteral("{A}.ID32"));
  CpuMs = 0;
  Read = 0;
  Replaced = 0;
  for (const QString& File : Files) {
    if (!CacheTag(File, Grow, Cache)) return false;
    const quint64 Before = InodeOf(File);
    const double Cpu = ThreadCpuMs();
    const qint64 Bytes = BytesRead();
    const quint8 Result = measuredSave(File, Cache);
    Read += BytesRead() - Bytes;
    CpuMs += ThreadCpuMs() - Cpu;
    if (Result != CommitDone) return false;
    if (InodeOf(File) != Before) ++Replaced;
  }
  return true;
}

bool Grows(const QString& How, bool& Grow) {
  Grow = How == QLatin1String("copy");
  return Grow || How == QLatin1String("inplace");
}

__attribute__((noinline)) void measuredAll(QPushButton& All) { All.click(); }

// The window's loop until the notices stop coming (a few turns bring none) and it has nothing
// left to do.
__attribute__((noinline)) void measuredNotices(const int& Notices) {
  const QDeadlineTimer Deadline(120000);
  for (int Quiet = 0, Seen = -1; Quiet < 3 && !Deadline.hasExpired();) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    Quiet = Notices == Seen && TIdleTasks::Instance().IsEmpty() ? Quiet + 1 : 0;
    Seen = Notices;
  }
}

int Editor(const QString& Folder) {
  const QStringList Files = QDir(Folder).entryList({QStringLiteral("*.mp3")}, QDir::Files, QDir::Name);
  auto Form = BenchMainForm();
  auto* View = Form->findChild<QAction*>(QStringLiteral("miView2"));
  if (View) View->trigger();
  SettleBenchWindow();
  auto* Tree = Form->findChild<TAudioExplorerTreeFrame*>(QStringLiteral("AudioExplorerTreeFrame1"));
  if (!Tree || !Tree->BrowseTo(Folder)) return Fail(QStringLiteral("The folder explorer does not show %1").arg(Folder));
  auto* List = Form->findChild<QTreeView*>(QStringLiteral("MP3ExplorerListView"));
  const QDeadlineTimer Listed(120000);
  while (List && List->model()->rowCount() < Files.size() && !Listed.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  SettleBenchWindow();
  if (!List || List->model()->rowCount() != Files.size())
    return Fail(QStringLiteral("The list shows %1 of %2 songs").arg(List ? List->model()->rowCount() : -1).arg(Files.size()));
  auto* SelectAll = Form->findChild<QAction*>(QStringLiteral("actSelectAll"));
  if (!SelectAll) return Fail(QStringLiteral("No command to select every song"));
  SelectAll->trigger();
  SettleBenchWindow();

  // The folder's change notices the saves cause reach the window after the command: it is
  // done with them once a few turns of its loop bring none and it has nothing left to do.
  auto* Watcher = Form->findChild<platform::ShellWatcher*>(QStringLiteral("SHChangeNotify"));
  int Notices = 0;
  if (Watcher) QObject::connect(Watcher, &platform::ShellWatcher::changed, [&Notices] { ++Notices; });

  double Cpu = 0, Start = 0;
  qint64 Read = 0;
  std::optional<Unanswered> Watch;
  bool Ran = false;
  Form->ActionDataModule->RunModal = [&](QDialog& Tool) {
    auto* Composer = Tool.findChild<TKZRCombo*>(QStringLiteral("fldComposer"));
    auto* All = Tool.findChild<QPushButton*>(QStringLiteral("AllButton"));
    if (!dynamic_cast<TAdvancedTagEditorForm*>(&Tool) || !Composer || !All) return int(QDialog::Rejected);
    Composer->SetEditText(kGrowing);
    Composer->SetLocked(true);
    QCoreApplication::processEvents();
    Watch.emplace();
    Start = ThreadCpuMs();
    const qint64 Bytes = BytesRead();
    measuredAll(*All);
    Read = BytesRead() - Bytes;
    Cpu = ThreadCpuMs() - Start;
    Ran = true;
    return Tool.result();
  };
  Form->ActionDataModule->actATE->trigger();
  if (!Ran) return Fail(QStringLiteral("The advanced tag editor did not open"));
  measuredNotices(Notices);
  const double Whole = ThreadCpuMs() - Start;
  const qint64 Longest = Watch->LongestMs();
  SettleBenchWindow();
  int Grown = 0;
  for (const QString& Name : Files) {
    TMP3Object Tag;
    if (Tag.LoadFromFile(Folder + u'/' + Name) && Tag.GetTagSizeOfFile(Folder + u'/' + Name) > kGrowing.size()) ++Grown;
  }
  std::printf(
      "editor files %lld thread_cpu_ms %.1f longest_unanswered_ms %lld read_bytes %lld grown %d whole_cpu_ms %.1f "
      "notices %d\n",
      static_cast<long long>(Files.size()), Cpu, static_cast<long long>(Longest), static_cast<long long>(Read), Grown,
      Whole, Notices);
  std::fflush(stdout);
  Form->close();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  const QString mode = args.value(1);
  bool grow = false;
  if (mode == QLatin1String("make") && args.size() == 4) return Make(QFileInfo(args[2]).absoluteFilePath(), args[3].toInt());
  if ((mode == QLatin1String("save") || mode == QLatin1String("saves")) && args.size() == 4 && Grows(args[3], grow)) {
    const QFileInfo at(args[2]);
    QStringList files;
    if (mode == QLatin1String("save")) {
      files << at.absoluteFilePath();
    } else {
      for (const QString& name : QDir(at.absoluteFilePath()).entryList({QStringLiteral("*.mp3")}, QDir::Files, QDir::Name))
        files << at.absoluteFilePath() + u'/' + name;
    }
    double cpu = 0;
    qint64 read = 0;
    int replaced = 0;
    if (files.isEmpty() || !Save(files, grow, cpu, read, replaced)) return Fail(QStringLiteral("A save failed"));
    if (mode == QLatin1String("save"))
      std::printf("save %s replaced %d\n", qPrintable(args[3]), replaced);
    else
      std::printf("saves %lld thread_cpu_ms %.1f read_bytes %lld replaced %d\n", static_cast<long long>(files.size()),
                  cpu, static_cast<long long>(read), replaced);
    return 0;
  }
  if (mode == QLatin1String("editor") && args.size() == 4) {
    QString error;
    if (!MakeBenchUser(args[2], &error)) return Fail(error);
    return Editor(QFileInfo(args[3]).absoluteFilePath());
  }
  std::fprintf(stderr, "usage: %s make FOLDER N | save FILE copy|inplace | saves FOLDER copy|inplace | editor USER FOLDER\n",
               argv[0]);
  return 2;
}
