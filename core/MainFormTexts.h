#pragma once
// The texts the main window shows in its status bar and player label. Widget-free.

#include <QString>
#include <QStringList>
#include <optional>

namespace MainFormTexts {

// Activity 0-8 of the status bar's activity panel: 0 empty, 1 "Scanning...", 2
// "Updating...", 3 "Caching...", 4 "Reading Database...", 5 "Rating files...", 6
// "Deleting tags...", 7 "Updating Database...", 8 "Reindexing..."; nullopt otherwise.
std::optional<QString> ActivityText(int Activity);

// The player's state word: 0 "Stopped", 1 "Playing", 2 "Reserved", 3 "Paused"; empty
// otherwise.
QString PlayerStatusWord(int Kind);

// What the player's status shows of the playing file.
struct TPlayingFileInfo {
  QString FileName;  // full path
  QString LengthText;
  int BitRate = 0;
  QString TagKindText;
};

// "word: path", the path cut to its last 75 characters behind "...".
QString PlayerStatusPanelText(const QString& Word, const QString& FileName);
// Playing into the sound layer's silent output (no sound device): the player label's word
// and the status panel's text, which names the file as PlayerStatusPanelText does.
QString SilentPlayingWord();
QString NoAudioOutputText(const QString& FileName);
// The player label's hint: state, folder, file name, length, bit rate and tags.
QString PlayerStatusHint(const QString& Word, const TPlayingFileInfo& Info);

// The status panel's word on the CD-audio drive the preferences have just set: "CD-Audio
// drive: " and the drive's path, cut as the player's path is.
QString CDAudioDriveText(const QString& Drive);

// The hint of a command this version does not offer yet; windows below the main window
// compare an action's hint with it to keep such a command disabled.
QString NotAvailableText();

// The notices of the start that the status bar's wide panel shows until the player writes
// there: the CD-drive notice and why the single-instance guard stands aside (a user who
// starts the program twice then gets two instances on one settings tree, and should
// know). The non-empty ones, joined; empty when there is none.
QString StartNoticeText(const QString& CDDriveNotice, const QString& UnguardedReason);

// The selection walk's closing messages.
QString SomeFilesUnavailableText();  // some files skipped, others taken
QString NoAvailableFilesText();      // every file skipped as unavailable
QString NoMPEGFilesText();           // nothing skipped, nothing taken
// The report of the selected files the walk skipped because they were not there: the first
// or the second message above (whether other files were taken), then how many of the
// Selected files were skipped, and which. Causes (when given, one per skipped file) tells
// why a file could not be reached through its symbolic links (a loop, a link that leads
// nowhere, a chain too long); an empty cause is a file that was not found. Those with a
// cause are counted and listed apart, each with its cause.
QString UnavailableFilesText(const QStringList& Skipped, int Selected, bool AnyTaken,
                             const QStringList& Causes = {});

}  // namespace MainFormTexts
