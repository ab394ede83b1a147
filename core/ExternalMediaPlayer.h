#pragma once
// The external media player: a program of the user's choice, found through the settings
// trees as the installation registers it, to which single files are handed and which is
// asked for its current playlist file.
//
// The program is started with an argument list, never through a shell: a file is handed
// over as one argument, whatever blanks, quotes or semicolons its name holds. Asked for its
// playlist, the program is started with kPlaylistRequestArgument and is expected to write
// "winamp.m3u" into its own folder; only a file written after the request, within
// kPlaylistWaitMs, is taken.

#include <QString>
#include <QStringList>

inline const QString kPlaylistRequestArgument = QStringLiteral("--write-playlist");
inline constexpr int kPlaylistWaitMs = 3000;

// The program's path, from the first of these keys that exists:
// 1. the local machine's "App Paths\Winamp.exe": its default value as it is;
// 2. the local machine's play command of "Winamp.File" (its classes);
// 3. the local machine's "Uninstall\Winamp": its value "UninstallString";
// 4. the current user's play command of "Applications\Winamp.File" (its classes).
// A command loses its trailing argument (the five characters before its last one; ten for
// the uninstall string), then its double quotes. Shows "Could not locate Winamp path" when
// the result is empty.
void GetWinampPath(QString& Path);
// The same without the message: empty when no program is configured.
QString LocateWinampPath();

// The process id of the program as this program last started it while it still runs; 0 when
// it does not run.
qint64 FindWinampWindow();

// Starts the program found by GetWinampPath with Arguments; false when there is none or
// the start failed.
bool StartWinamp(const QStringList& Arguments = {});

// Deletes each occurrence of Character, walking from the first character; the character that
// moves into a deleted one's place is not looked at, so two adjacent occurrences leave one.
QString RemoveCharacter(const QString& Text, QChar Character);

// Hands an existing file to the program (started with the file when it does not run).
void EnqueueToWinamp(const QString& FileName);
// Hands the existing files of FileNames to the program, in as few starts as the bound on one
// start's arguments allows (kEnqueueArgumentBytes). With no program set, or a start that
// fails, the user is told once that the files were not handed over, and no more is tried:
// a selection of thousands of files gave a box for each.
void EnqueueToWinamp(const QStringList& FileNames);
// The bytes of file names one start is given at the most: far below what the system takes
// (its bound on one start's arguments is some hundred kilobytes at the least).
inline constexpr qsizetype kEnqueueArgumentBytes = 64 * 1024;

// Asks the program for its playlist file; Path is that file, or empty when the program did
// not write it in time (which is said, naming the file) or could not be started.
void GetWinampPlaylistFile(QString& Path);
