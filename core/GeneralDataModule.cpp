/*
 * Gathers audio files into FileList, fills the filters of the two dialogs for adding files, and
 * drives a single progress window. For gathering, the caller sets FileMask first; the folder and
 * tree calls then append to FileList, while the ...ByMasks calls empty it and run one pass per
 * mask. The open dialog and the folder dialog get their filters from paired caption and mask
 * tables, each in the form that dialog takes. The progress calls share ProgressFormEx: opening one
 * window closes the one before, and the calls that update, query or close it do nothing or answer
 * false while none is open.
 */
#include "core/GeneralDataModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>

#include "controls/KZRFolderDialog.h"
#include "core/OpenDialog.h"
#include "core/ProgressFormUnitEx.h"
#include "core/WavePanel.h"

namespace {

// How much lower the progress window is without its Cancel button.
constexpr int kNoCancelShrink = 30;
// The whole window height ShowProgress sets; the wave panel is placed against its lower edge.
constexpr int kMessageHeight = 210;

// One filter choice: the text the user sees and the masks it stands for, separated by ";". Both
// are read as Latin-1, so the tables must stay within that character set.
struct FilterPair {
  const char* caption;
  const char* mask;
};

constexpr FilterPair kOpenAudio[] = {
    {"All Files (*.mp3, *.mp2, *.mpc; *.mp+; *.ogg)", "*.mp3; *.mp2; *.mpc; *.mp+; *.ogg"},
    {"MPEG-Audio Files (*.mp3, *.mp2, *.mpc, *.mp+)", "*.mp3; *.mp2; *.mpc; *.mp+"},
    {"MPEG Plus Files (*.mpc, *.mp+)", "*.mpc;*.mp+"},
    {"MPC Files (*.mpc)", "*.mpc"},
    {"MP+ Files (*.mp+)", "*.mp+"},
    {"MP3 Audio Files (*.mp3)", "*.mp3"},
    {"MP2 Audio Files (*.mp2)", "*.mp2"},
    {"Ogg Vorbis Files (*.ogg)", "*.ogg"},
};

constexpr FilterPair kFolderAudio[] = {
    {"All Files (*.mp3; *.mp2; *.mpc; *.mp+; *.ogg)", "*.mp3;*.mp2;*.mpc;*.mp+;*.ogg"},
    {"MPEG Plus Files (*.mpc; *.mp+)", "*.mpc;*.mp+"},
    {"MP3 Files (*.mp3)", "*.mp3"},
    {"MP2 Files (*.mp2)", "*.mp2"},
    {"MPC Files (*.mpc)", "*.mpc"},
    {"MP+ Files (*.mp+)", "*.mp+"},
};

constexpr FilterPair kOpenAudioAndPlaylists[] = {
    {"All Files (*.mp3, *.mp2, *.mpc; *.mp+; *.ogg; *.m3u, *.m3u8, *.pls; *.bpl)",
     "*.mp3; *.mp2; *.mpc; *.mp+; *.ogg; *.m3u; *.m3u8; *.pls; *.bpl"},
    {"MPEG-Audio Files (*.mp3, *.mp2, *.mpc, *.mp+)", "*.mp3; *.mp2; *.mpc; *.mp+"},
    {"MPEG Plus Files (*.mpc, *.mp+)", "*.mpc;*.mp+"},
    {"MPC Files (*.mpc)", "*.mpc"},
    {"MP+ Files (*.mp+)", "*.mp+"},
    {"MP3 Audio Files (*.mp3)", "*.mp3"},
    {"MP2 Audio Files (*.mp2)", "*.mp2"},
    {"Ogg Vorbis Files (*.ogg)", "*.ogg"},
    {"Playlists (*.m3u, *.m3u8, *.pls; *.bpl)", "*.m3u;*.m3u8;*.pls;*.bpl"},
    {"M3U Playlists (*.m3u, *.m3u8)", "*.m3u;*.m3u8"},
    {"PLS Playlists (*.pls)", "*.pls"},
    {"Winamp3 Playlists (*.bpl)", "*.bpl"},
};

constexpr FilterPair kFolderAudioAndPlaylists[] = {
    {"All Files (*.mp3, *.mp2, *.mpc; *.mp+; *.ogg; *.m3u, *.m3u8, *.pls; *.bpl)",
     "*.mp3;*.mp2;*.mpc;*.mp+;*.ogg;*.pls;*.m3u;*.m3u8;*.bpl"},
    {"MPEG-Audio Files (*.mp3, *.mp2; *.mpc; *.mp+)", "*.mp3;*.mp2;*.mpc;*.mp+"},
    {"MPEG Plus Files (*.mpc; *.mp+)", "*.mpc;*.mp+"},
    {"MPC Files (*.mpc)", "*.mpc"},
    {"MP+ Files (*.mp+)", "*.mp+"},
    {"MP3 Audio Files (*.mp3)", "*.mp3"},
    {"MP2 Audio Files (*.mp2)", "*.mp2"},
    {"Ogg Vorbis Files (*.ogg)", "*.ogg"},
    {"Playlists (*.m3u, *.m3u8, *.pls; *.bpl)", "*.m3u;*.m3u8;*.pls;*.bpl"},
    {"M3U Playlists (*.m3u, *.m3u8)", "*.m3u;*.m3u8"},
    {"PLS Playlists (*.pls)", "*.pls"},
    {"Winamp3 Playlists (*.bpl)", "*.bpl"},
};

// Builds one string of alternating captions and masks, such as "MP3 Audio Files (*.mp3)|*.mp3|MP2
// Audio Files (*.mp2)|*.mp2". As "|" is the separator, a caption or mask holding one would shift
// every pair after it. N is deduced from the table, so adding a row needs no other change.
template <std::size_t N>
QString openDialogFilter(const FilterPair (&pairs)[N]) {
  QStringList parts;
  for (const auto& p : pairs) parts << QString::fromLatin1(p.caption) << QString::fromLatin1(p.mask);
  return parts.join(QLatin1Char('|'));
}

// The folder dialog takes captions and masks as two lists matched by index, so both are filled in
// the same pass and stay equally long.
template <std::size_t N>
void setFolderFilters(TKZRFolderDialog* dialog, const FilterPair (&pairs)[N]) {
  QStringList captions, masks;
  for (const auto& p : pairs) {
    captions << QString::fromLatin1(p.caption);
    masks << QString::fromLatin1(p.mask);
  }
  dialog->SetFilters(captions);
  dialog->SetFiltersExt(masks);
}

// Names that differ only in case are ordered by a second, exact comparison: "b.mp3" comes before
// "C.mp3", and "A.mp3" before "a.mp3". Without it such names would count as equal, and std::sort
// keeps no fixed order among equals.
bool lessCaseBlind(const QFileInfo& a, const QFileInfo& b) {
  const int c = a.fileName().compare(b.fileName(), Qt::CaseInsensitive);
  return c != 0 ? c < 0 : a.fileName() < b.fileName();
}

// Hidden entries are included. Qt's own sorting is switched off because the list is sorted here
// with lessCaseBlind.
QFileInfoList sortedEntries(const QString& folder, QDir::Filters filters) {
  QFileInfoList entries = QDir(folder).entryInfoList(filters | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort);
  std::sort(entries.begin(), entries.end(), lessCaseBlind);
  return entries;
}

}  // namespace

// The folder dialog is created with the module's owner rather than the module, which is why the
// destructor deletes it explicitly. It starts in the set-up for choosing files; the filters stay
// unset until one of the two filter calls is made.
TGeneralDataModule::TGeneralDataModule(QObject* Owner)
    : QObject(Owner), AddFilesOpenDialog(new TOpenDialog(this)), FolderDialog(new TKZRFolderDialog(Owner)) {
  setObjectName(QStringLiteral("GeneralDataModule"));
  SetFolderDialogForFiles();
}

TGeneralDataModule::~TGeneralDataModule() {
  CloseProgress();
  // FolderDialog is a QPointer, so if the owner has already destroyed the dialog this deletes
  // null, which does nothing.
  delete FolderDialog;
}

// Makes a folder path ready to have a file name appended: "music" becomes "music/", and "music/"
// stays as it is. An empty path stays empty, since adding the slash would turn it into the root.
QString TGeneralDataModule::IncludeBackslash(const QString& Path) {
  if (Path.isEmpty() || Path.endsWith(QLatin1Char('/'))) return Path;
  return Path + QLatin1Char('/');
}

bool TGeneralDataModule::IsDotEntry(const QString& Name) {
  return Name == QLatin1String(".") || Name == QLatin1String("..");
}

// Translates the mask into a regular expression that must cover the whole name, so "*.mp3" takes
// "Song.MP3" but not "song.mp3.bak". Other characters are escaped: in "*.mp+" the dot and the plus
// stand for themselves.
bool TGeneralDataModule::MaskMatches(const QString& Mask, const QString& Name) {
  // "*.*" is answered here because as a pattern it would demand a dot and so refuse names without
  // an extension.
  if (Mask == QLatin1String("*") || Mask == QLatin1String("*.*")) return true;
  QString pattern;
  for (const QChar c : Mask) {
    if (c == QLatin1Char('*'))
      pattern += QLatin1String(".*");
    else if (c == QLatin1Char('?'))
      pattern += QLatin1Char('.');
    else
      pattern += QRegularExpression::escape(QString(c));
  }
  const QRegularExpression re(QRegularExpression::anchoredPattern(pattern),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  return re.match(Name).hasMatch();
}

// Folder must end in "/", as the file name is appended directly. Matches are added to FileList
// without looking for entries already there.
void TGeneralDataModule::AddMatchingFiles(const QString& Folder) {
  // Regular files only (links to files count as the file); sockets, devices and broken
  // links are left out like system files, and empty files are never audio.
  for (const QFileInfo& entry : sortedEntries(Folder, QDir::Files))
    if (entry.isFile() && entry.size() > 0 && MaskMatches(FileMask, entry.fileName()))
      FileList << Folder + entry.fileName();
}

void TGeneralDataModule::AddFilesOfFolder(const QString& Folder) {
  if (Folder.isEmpty()) return;  // never the root by accident
  AddMatchingFiles(IncludeBackslash(Folder));
}

void TGeneralDataModule::AddFilesOfTree(const QString& Folder) {
  if (Folder.isEmpty()) return;
  // Each call starts with a fresh list, so a second pass over the same tree with another mask
  // enters the folders again.
  QStringList visited;
  AddTree(IncludeBackslash(Folder), visited);
}

// Lists a folder's own files before going down into its subfolders, both in sorted order. Folder
// must end in "/"; the recursive call adds it for each subfolder.
void TGeneralDataModule::AddTree(const QString& Folder, QStringList& visited) {
  // A folder reached twice (a bind mount onto an ancestor) is not entered again.
  const QString canonical = QFileInfo(Folder).canonicalFilePath();
  // The canonical path is empty when the folder does not exist, so a missing folder adds nothing.
  if (canonical.isEmpty() || visited.contains(canonical)) return;
  visited << canonical;
  AddMatchingFiles(Folder);
  for (const QFileInfo& entry : sortedEntries(Folder, QDir::Dirs | QDir::NoSymLinks))
    if (!IsDotEntry(entry.fileName())) AddTree(Folder + entry.fileName() + QLatin1Char('/'), visited);
}

// AddMatchingFiles reads its mask from FileMask, so each part is put there in turn and the full
// text is restored at the end. The result is grouped by mask: "*.mp3;*.ogg" lists every mp3 file
// of the tree, then every ogg file. A file that fits two of the masks is listed once for each.
void TGeneralDataModule::GatherByMasks(const QString& Folder, bool tree) {
  ClearFiles();
  if (!FileMask.contains(QLatin1Char(';'))) return;
  const QString saved = FileMask;
  for (const QString& part : saved.split(QLatin1Char(';'))) {
    // Trimming lets masks be written with a blank after the semicolon: "*.mp3; *.ogg" gives
    // "*.MP3" and "*.OGG". The upper case changes no result, as MaskMatches ignores case.
    FileMask = part.trimmed().toUpper();
    // A doubled or trailing ";" leaves an empty part, which is skipped.
    if (FileMask.isEmpty()) continue;
    if (tree)
      AddFilesOfTree(Folder);
    else
      AddFilesOfFolder(Folder);
  }
  FileMask = saved;
}

void TGeneralDataModule::AddFilesOfTreeByMasks(const QString& Folder) { GatherByMasks(Folder, true); }

void TGeneralDataModule::AddFilesOfFolderByMasks(const QString& Folder) { GatherByMasks(Folder, false); }

void TGeneralDataModule::SetAudioFileFilters() {
  AddFilesOpenDialog->Filter = openDialogFilter(kOpenAudio);
  setFolderFilters(FolderDialog, kFolderAudio);
}

void TGeneralDataModule::SetAudioAndPlaylistFilters() {
  AddFilesOpenDialog->Filter = openDialogFilter(kOpenAudioAndPlaylists);
  setFolderFilters(FolderDialog, kFolderAudioAndPlaylists);
}

void TGeneralDataModule::SetFolderDialogForFiles() {
  FolderDialog->SetExtendedControlType(TKZRFolderDialog::ectFilterCombo);
  FolderDialog->SetFlags(TKZRFolderDialog::ShowPath);
  FolderDialog->SetNewFolderVisible(false);
  FolderDialog->SetNewFolderEnabled(false);
  FolderDialog->SetRecurse(true);
  FolderDialog->SetRecurseVisible(true);
}

// The recurse value and the flags are left as they were; SetFolderDialogForFiles brings back the
// filter combo and the recurse box.
void TGeneralDataModule::SetFolderDialogPlain() {
  FolderDialog->SetRecurseVisible(false);
  FolderDialog->SetExtendedControlType(TKZRFolderDialog::ectNewFolder);
  FolderDialog->SetNewFolderVisible(false);
}

// Creates the window without showing it, so that callers can adapt its size and controls first.
// Cancel is passed on as the module's own signal, so listeners need not reconnect for each new
// window.
void TGeneralDataModule::OpenProgressForm(int Kind) {
  CloseProgress();
  ProgressFormEx = new TProgressFormEx(this, Kind);
  connect(ProgressFormEx, &TProgressFormEx::Deactivated, this, &TGeneralDataModule::ShowProgressWindow);
  connect(ProgressFormEx, &TProgressFormEx::CancelNotify, this, &TGeneralDataModule::ProgressCancelClicked);
}

void TGeneralDataModule::OpenProgress(int Kind, bool WithCancel, bool Modal) {
  OpenProgressForm(Kind);
  if (!WithCancel) {
    ProgressFormEx->CancelButton->hide();
    ProgressFormEx->setFixedHeight(ProgressFormEx->height() - kNoCancelShrink);
  }
  // Must come before show(): Qt does not apply a changed modality to a window that is already
  // visible.
  if (Modal) ProgressFormEx->setWindowModality(Qt::ApplicationModal);
  ProgressFormEx->show();
  // Lets the window paint before the caller goes on with work that may keep the event loop from
  // running.
  QCoreApplication::processEvents();
}

void TGeneralDataModule::OpenProgressMessage(int Kind) {
  OpenProgressForm(Kind);
  ProgressFormEx->setFixedHeight(ProgressFormEx->height() - kNoCancelShrink);
  ProgressFormEx->CancelButton->hide();
  ProgressFormEx->FileCounterLabel->hide();
  ProgressFormEx->ProgressBar->hide();
  ProgressFormEx->FilenameLabel->hide();
  ProgressFormEx->show();
  QCoreApplication::processEvents();
}

// Shows a text with the wave panel instead of a progress bar. The text goes into the counter
// label, since the file name label is hidden.
void TGeneralDataModule::ShowProgress(int Kind, const QString& Text) {
  OpenProgressForm(Kind);
  TProgressFormEx* form = ProgressFormEx;
  form->setFixedHeight(kMessageHeight);
  form->CancelButton->hide();
  form->ProgressBar->hide();
  form->FilenameLabel->hide();
  form->FileCounterLabel->setText(Text);
  form->WavePanel->setGeometry(0, kMessageHeight - TProgressFormEx::kWaveHeight, form->width(),
                               TProgressFormEx::kWaveHeight);
  form->WavePanel->show();
  form->show();
  QCoreApplication::processEvents();
}

void TGeneralDataModule::StartProgress(int Max, int Step, const QString& CounterFormat) {
  if (!ProgressFormEx) return;
  ProgressFormEx->Start(Max, Step, CounterFormat);
  ProgressFormEx->ProgressBar->setValue(0);
}

void TGeneralDataModule::UpdateProgress(int Index, const QString& Text) {
  if (!ProgressFormEx) return;
  // Index -1 marks a plain message that belongs to no file, so no position is passed on.
  if (Index == -1)
    ProgressFormEx->SetMessage(Text);
  else
    ProgressFormEx->Update(Index, Text);
}

void TGeneralDataModule::SetProgressCounterText(const QString& Text) {
  if (ProgressFormEx) ProgressFormEx->SetCounterText(Text);
}

void TGeneralDataModule::SetProgressTexts(const QString& CounterText, const QString& FileName) {
  if (!ProgressFormEx) return;
  ProgressFormEx->FileCounterLabel->setText(CounterText);
  ProgressFormEx->SetFileName(FileName);
  // repaint() draws at once, so the new texts appear even if the caller does not return to the
  // event loop.
  ProgressFormEx->FileCounterLabel->repaint();
  ProgressFormEx->FilenameLabel->repaint();
}

void TGeneralDataModule::SetProgressPaintInterval(int Milliseconds) {
  if (ProgressFormEx) ProgressFormEx->SetPaintInterval(Milliseconds);
}

bool TGeneralDataModule::ProgressCancelPressed() const { return ProgressFormEx && ProgressFormEx->CancelPressed(); }

bool TGeneralDataModule::IsProgressCancelled() { return ProgressFormEx && ProgressFormEx->IsCancelled(); }

bool TGeneralDataModule::HasProgress() const { return ProgressFormEx != nullptr; }

// Kind and Count matter only to the call that opens the window. In a run over 3 files the first
// call opens it and starts it at a maximum of 3; the later calls just update it. If a window is
// already open, it is used as it stands.
bool TGeneralDataModule::StepProgress(int Kind, int Index, int Count, const QString& FileName) {
  if (!HasProgress()) {
    OpenProgress(Kind, true);
    StartProgress(Count, 1, QString());
  }
  UpdateProgress(Index, FileName);
  // Handles a waiting click on Cancel before the question below is asked.
  QCoreApplication::processEvents();
  return !IsProgressCancelled();
}

void TGeneralDataModule::ShowProgressAgain() {
  if (ProgressFormEx) ProgressFormEx->show();
}

// Also the slot for the window's Deactivated signal: it shows the window again, unless the window
// is already closing.
void TGeneralDataModule::ShowProgressWindow() {
  if (ProgressFormEx && !ProgressFormEx->Closing()) ProgressFormEx->show();
}

void TGeneralDataModule::CloseProgress() {
  TProgressFormEx* form = ProgressFormEx;
  if (!form) return;
  // Hiding can deactivate the window, and the slot would then bring it back, so the connection is
  // cut first.
  disconnect(form, &TProgressFormEx::Deactivated, this, &TGeneralDataModule::ShowProgressWindow);
  // Cleared before hiding, so that code run by hide() already finds no open window.
  ProgressFormEx = nullptr;
  form->hide();
  // Deferred, so that closing from a handler of the window's own Cancel button is safe.
  form->deleteLater();
}
