#pragma once
// The commit of cached tags: every editor and tool first writes its new tags into tag-only
// cache files (".ID32", ".ID31") and then hands them to TCacheHandler, which puts them into
// the audio file. The handler guards the disk space, makes sure the file can be written
// (asking the player to let go of it), picks between an in-place write and a whole-file
// rewrite, then replaces or appends the ID3v1 tag.
//
// A commit that fails leaves the audio file as it was and keeps the cache files, so nothing
// the user typed is lost; only a commit that went through deletes them (when asked to).

#include <QString>
#include <functional>

#include "platform/file_snapshot.h"

class IMainForm;
class TMP3Object;

// What Commit reports. The advanced tag editor stops its walk on CommitAbort.
enum TCommitResult : quint8 {
  CommitDone = 0,
  CommitWriteFailed = 1,      // a write failed; the file is unchanged, the cache files kept
  CommitAccessCancelled = 2,  // the user cancelled at the access question; nothing written
  CommitReadOnly = 3,         // the read-only mark could not be cleared
  CommitAbort = 4,            // Abort at the disk-space question
  CommitCancel = 5,           // Cancel at the disk-space question
  CommitFileMissing = 6,      // the audio file is gone (its cache files are deleted)
  CommitCacheMissing = 7,     // a cache file named by the caller does not exist
  CommitFileChanged = 8,      // the file changed after the tag was read; it was left as it is
};

class TCacheHandler {
 public:
  // Closes whatever file the player holds, so that the audio file can be written.
  using ReleaseFileHook = std::function<void()>;
  // Waits between two tries of the access test.
  using WaitHook = std::function<void()>;

  // Reads the padding and the read-only override from the settings store and reaches the
  // player through the main window's standard data module.
  explicit TCacheHandler(IMainForm* MainForm, bool DeleteCacheFiles = true);
  TCacheHandler(qint32 PadSize, bool OverrideReadOnly, bool WriteID3v24, ReleaseFileHook ReleaseFile,
                bool DeleteCacheFiles = true);

  // The smallest padding a rewrite leaves; a smaller setting is raised to it.
  static constexpr qint32 MinimumPadding = 2048;

  // True when the file can be opened for writing; otherwise asks Retry (the player lets go
  // of the file, then a short wait) or Cancel (false). Never waits for another program that
  // holds the file with a lease: the question says that program holds it.
  bool WaitForFileAccess(const QString& FileName);
  // WaitForFileAccess, and when the user cancelled while the file still exists, the message
  // that its tag was not written (why, when the file or the open told it). What every tag
  // write that is about to change a file asks first.
  bool AccessForWriteOrTell(const QString& FileName);
  // Whether the last look of WaitForFileAccess that failed was refused because another
  // program holds the file.
  bool HeldAtLastLook() const { return HeldAtLastLook_; }

  // The load of FileName a save starts from (Load, a load into Tag). A file another program
  // holds with a write lease cannot even be read, and is not waited for: it is asked about as
  // the commit asks (WaitForFileAccess) and loaded once it can be. False when the load fails,
  // or the user cancelled (then told that the tag was not written).
  bool LoadForSave(const QString& FileName, const TMP3Object& Tag, const std::function<bool()>& Load);

  // Puts the cached tags into FileName. An empty cache name means "no such tag to write".
  // Loaded: the file as the load the cached tags were made from found it (TMP3Object's
  // LoadedFile); a file changed since is refused (CommitFileChanged), whatever its tags'
  // layout or kind, with the message that says so. Both tags go into one file, found once.
  // What a cut-short save left in the file is put back first (platform/save_copies.h); a file
  // another user's cut-short save left part-written is refused (CommitWriteFailed), said.
  quint8 Commit(const QString& FileName, const QString& ID3v2CacheFile, const QString& ID3v1CacheFile,
                const platform::FileSnapshot& Loaded = {});
  // The file as the last commit that went through left it: what the next commit of a tag
  // made from the same load must find.
  const platform::FileSnapshot& Committed() const { return Committed_; }

  // Replaces the wait after Retry (tests); by default it lasts until the clock's seconds
  // value has changed twice.
  void SetWait(WaitHook Wait) { Wait_ = std::move(Wait); }

  qint32 Padding() const { return PadSize_; }
  bool OverrideReadOnly() const { return OverrideReadOnly_; }

 private:
  void DeleteCaches(const QString& ID3v2CacheFile, const QString& ID3v1CacheFile) const;

  qint32 PadSize_ = MinimumPadding;
  bool OverrideReadOnly_ = false;
  bool WriteID3v24_ = false;
  bool DeleteCacheFiles_ = true;
  ReleaseFileHook ReleaseFile_;
  WaitHook Wait_;
  bool HeldAtLastLook_ = false;
  platform::FileSnapshot Committed_;
};

// "Cannot modify the tags for file: ..." with the file name: the access question's text,
// also shown when a read-only mark cannot be cleared.
QString CannotModifyTagsText(const QString& FileName, bool Held = false);

// "Vantor2 was unable to write the tag for file: ..." with the file name: shown when the
// user gave up waiting for access to a file. Both texts name the cause when the file tells
// it (a read-only file, a folder in its place) or the open did (Held: another program holds
// it) instead of guessing at another program.
QString UnableToWriteTagText(const QString& FileName, bool Held = false);

// The tag cache folder: the "Path" setting under Preferences\Cache (the user's cache folder
// when unset), with a trailing "/"; made when missing.
QString TagCacheFolder(IMainForm* MainForm);
