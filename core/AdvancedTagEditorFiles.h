#pragma once
// What the advanced tag editor does with its files, without any window: where a file's
// tags are read from (its cache files first, so edits saved earlier in the run come
// back), how the tag written into the ID3v2 cache file starts from the file's own tag (so
// that every frame the user did not change stays as it was read) and refuses a tag that
// could not be read whole, the program's identification frame, which file Next and Back reach, and the
// commit of the cached tags at the end of the run.

#include <QString>
#include <QStringList>
#include <functional>

class TCacheHandler;
class TMP3Object;
class TToolFileList;
class TVantorDataModule;

// The owner of the private frame that marks a tag written by this editor, and its text.
inline const QString ATEIdentificationOwner = QStringLiteral("Vantor12ID");
inline const QString ATEIdentificationText = QStringLiteral("Tagged With Vantor2");

// Fills Tag for one item (Tag cleared first): the audio file's ID3v1 tag and stream
// information, its ID3v2 tag replaced by the ID3v2 cache file's when that exists and its
// ID3v1 tag by the ID3v1 cache file's when that exists. An empty AudioFile (a record
// without its file) reads only the cache files. False when the audio file was to be
// read and cannot be.
bool LoadATEItemTags(TMP3Object& Tag, const QString& AudioFile, const QString& ID3v2Cache, const QString& ID3v1Cache);

// The ID3v2 frames the pages show and write (a tag built whole from the pages has no other).
const QStringList& ATEPageFrameIDs();

// Starts the tag that goes into an item's ID3v2 cache file from the item's current ID3v2
// tag (its cache file when there is one, else the audio file's): every frame stays as it
// was read, so that the page writers change only what the user changed and another
// program's frames (play counters, ratings, synchronised lyrics, private data, ...) survive
// the edit. The program's own private markers are removed. With WithPageFrames false (a tag
// built whole from the pages: library records) the frames the pages show are removed too.
// False, with Refusal naming the audio file, when that tag could not be read whole: a tag
// written over it would lose what was not read, so none is made.
bool StartATECacheTag(TMP3Object& Tag, const QString& AudioFile, const QString& ID3v2Cache, bool WithPageFrames,
                        QString* Refusal = nullptr);

// For a tag that was loaded with errors, what the editor tells when it shows the file
// (Saving false) and when it refuses to write its ID3v2 tag (Saving true); the audio file
// is named, and the load errors give the reason. For a tag read whole but past the most
// frames a load reads, what the editor tells when it shows the file: that the pages show
// only the first frames, and the others are kept. Empty otherwise.
QString ATEUnreadTagText(const TMP3Object& Tag, const QString& AudioFile, bool Saving);

// For a file another program changed after its tag was read: its tags as they are now (T
// loaded with the bytes of its tags kept with its state, T.LoadedFile the file as this
// load found it), the program's own private markers removed, for the fields the user
// changed to be written on. False, with Refusal naming the file, when the file cannot be
// read or its ID3v2 tag cannot be read whole.
bool ReloadATEChangedFile(TMP3Object& Tag, const QString& AudioFile, QString* Refusal);

// Removes every private frame of the program's own owners and adds the one identification
// frame, and sets the tagging time to now.
void SetATEIdentification(TMP3Object& Tag);

// "Tagged with:" of the File page: the data of the last private frame of the program's
// own owners, "Unknown" without one.
QString ATETaggedWithText(const TMP3Object& Tag);

// A library text "n/m" or "n": both parts as numbers (0 when not a number); a single
// number n gives n/n, and a second part of 0 takes the first when that is not 0.
struct TNumberPair {
  int First = 0;
  int Second = 0;
};
TNumberPair ParseNumberPair(const QString& Text);
// The same text's numbers as stored: a single number n is n without a total, a second part
// of 0 no total. A record's number written back from these reads back as it was stored.
TNumberPair StoredNumberPair(const QString& Text);

// The nearest index from From (exclusive) in Step's direction (+1 or -1) whose item can
// be loaded (in the library-record mode every item can), -1 when none can.
int NextLoadableItem(const TToolFileList& Files, int From, int Step, bool RecordsOnly);

// One commit of the run's cached tags. The items are walked in list order; an item is
// committed when it is marked modified (or, for All, always). What became of each item is
// collected, so that the editor can tell the user which files kept their edits.
struct TATECommitResult {
  bool Aborted = false;     // the user chose Abort at a disk-space question
  QStringList Skipped;      // "file: reason" of every item that was not committed
  // The items refused because another program changed their file after its tag was read:
  // the editor asks about each (the writers' own reports of the refusal are not shown).
  QList<int> Changed;
  // The items whose file was no longer there (another program moved or deleted it): their
  // cached edits had nowhere to go and are gone.
  QList<int> Gone;
  int Committed = 0;
  QList<int> CommittedItems;  // the items written, in list order
  bool Complete() const { return !Aborted && Skipped.isEmpty() && Changed.isEmpty(); }
};

struct TATECommitJob {
  TToolFileList* Files = nullptr;
  QString CacheFolder;
  // 0 audio files, 1 library items with their files, 2 library records only.
  int EditMode = 0;
  bool AllItems = false;
  TVantorDataModule* Library = nullptr;
  // A new cache handler for each file.
  std::function<std::unique_ptr<TCacheHandler>()> MakeHandler;
  // Called before each item with its index and file name.
  std::function<void(int Index, const QString& FileName)> Progress;
};

// Commits the items; a committed item loses its modified mark, every other keeps it.
TATECommitResult CommitATEFiles(const TATECommitJob& Job);

// The message that lists the files a commit left out; they keep their edits in the cache.
QString ATESkippedFilesText(const QStringList& Skipped);

// The message for a run that ends with files of its list no longer there (another program
// moved or deleted them): which files nothing was saved into (Lost: those whose changes
// are lost with them), and which files were saved. Empty when no file is gone.
QString ATEFilesGoneText(const QStringList& Gone, const QStringList& Lost, const QStringList& Saved);
