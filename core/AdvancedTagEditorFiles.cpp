/*
 * Carries tags between audio files, the cache files of each item, and library records. Loading and
 * starting a new cache tag both prefer an existing ID3v2 cache file to the audio file, so earlier
 * edits build on each other. CommitATEFiles later writes the caches to their destination and sorts
 * each outcome into its result. The ReadWhole flag of the ID3v2 tag decides whether a new cache
 * tag may be started from it: a tag read only in part is refused with a text for the user.
 */
#include "core/AdvancedTagEditorFiles.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>

#include "core/CacheHandler.h"
#include "core/TextHelpers.h"
#include "core/ToolFileList.h"
#include "core/VantorDataModule.h"
#include "platform/command_report.h"
#include "platform/database.h"
#include "platform/link_chain.h"
#include "tags/MP3Object.h"
#include "tags/id32_private.h"

namespace {

// A frame of another class makes the cast null and counts as foreign. A true result also proves
// the frame is a TPRIVFrame, which ATETaggedWithText relies on for its static_cast.
bool isOwnPrivate(const TID32BaseFrame& Frame) {
  const auto* Private = dynamic_cast<const TPRIVFrame*>(&Frame);
  return Private &&
         (Private->Owner == TPRIVFrame::PlainSizesOwner || Private->Owner == TPRIVFrame::TaggingToolOwner);
}

void removeOwnPrivates(TMP3Object& Tag) {
  auto& Privates = Tag.ID3v2Tag->List(QStringLiteral("PRIV"));
  Privates.erase(std::remove_if(Privates.begin(), Privates.end(), [](const auto& F) { return isOwnPrivate(*F); }),
                 Privates.end());
}

// isFile follows symbolic links, so a folder or a dangling link counts as not there.
bool exists(const QString& FileName) { return !FileName.isEmpty() && QFileInfo(FileName).isFile(); }

QString cacheIfThere(const QString& FileName) { return exists(FileName) ? FileName : QString(); }

}  // namespace

bool LoadATEItemTags(TMP3Object& Tag, const QString& AudioFile, const QString& ID3v2Cache, const QString& ID3v1Cache) {
  Tag.Clear();
  const bool HasID3v2Cache = exists(ID3v2Cache);
  // An empty AudioFile skips the load, leaving the cleared tag to be filled from the caches. When
  // an ID3v2 cache exists, the audio file's own ID3v2 tag is not asked for, since it would be
  // replaced below.
  if (!AudioFile.isEmpty() && !Tag.LoadFromFile(AudioFile, true, !HasID3v2Cache, false, true)) return false;
  if (HasID3v2Cache) {
    TMP3Object Cached;
    Cached.LoadFromFile(ID3v2Cache, false, true, false, false);
    // Swapping the whole tag object brings its read state along, such as ReadWhole and LoadErrors,
    // so ATEUnreadTagText then reports on the cache file's tag.
    std::swap(Tag.ID3v2Tag, Cached.ID3v2Tag);
  }
  if (exists(ID3v1Cache)) {
    TMP3Object Cached;
    Cached.LoadFromFile(ID3v1Cache, true, false, false, false);
    Cached.CopyID3v1To(Tag);
  }
  return true;
}

// StartATECacheTag clears exactly these IDs when a tag is built whole from the pages. A frame that
// the pages write but this list lacks would keep its old value there.
const QStringList& ATEPageFrameIDs() {
  static const QStringList IDs{
      // Artist page
      "TPE1", "TSOP", "TFEA", "TPE2", "TPE3", "TPE4", "WOAR",
      // Album page
      "TSOA", "TALB", "TSST", "TMED", "TRCK", "TPOS", "TDRL", "TCOP", "TPUB", "WPUB", "MCDI",
      // Song page
      "TSOT", "TIT2", "TIT3", "TIT1", "TEXT", "TCOM", "TLAN",
      // Recording page
      "TMOO", "TBPM", "TKEY", "TSTU", "TPRO", "TIPL", "TMCL", "TDRC", "TCON",
      // Original page (TORY: the original release year of an ID3v2.3 tag)
      "TOPE", "TOAL", "TOLY", "TDOR", "TORY",
      // File page, and the tagging time the save sets
      "TOFN", "TENC", "TSSE", "TDEN", "TOWN", "TDTG",
      // The lists
      "USLT", "COMM", "TXXX", "WXXX", "APIC"};
  return IDs;
}

QString ATEUnreadTagText(const TMP3Object& Tag, const QString& AudioFile, bool Saving) {
  const TID32Object& ID3v2 = *Tag.ID3v2Tag;
  if (ID3v2.ReadWhole) {
    // The frames past those a load reads are kept and written back: the tag is saved, but
    // the pages show only part of it.
    return Saving ? QString() : ID3v2.UnreadFramesText(AudioFile);
  }
  // A header that could not be read leaves no tag at all; damaged frames leave the rest.
  const QString What = ID3v2.HasTag ? QStringLiteral("could not be read whole") : QStringLiteral("could not be read");
  // The two-argument form of arg fills both places in one pass, so a file name that itself
  // contains %2 is not altered. Two chained calls would substitute inside the name.
  QString Text = Saving ? QStringLiteral("The ID3v2 tag of %1 %2, so it is not written back; the file was left "
                                         "unchanged.")
                              .arg(AudioFile, What)
                        : QStringLiteral("The ID3v2 tag of %1 %2. The pages show what could be read; changes to "
                                         "the ID3v2 fields of this file cannot be saved, so that nothing of its tag "
                                         "is lost.")
                              .arg(AudioFile, What);
  if (!ID3v2.LoadErrors.isEmpty())
    Text += QStringLiteral("\r\n\r\n") + ID3v2.LoadErrors.join(QStringLiteral("\r\n\r\n"));
  return Text;
}

bool StartATECacheTag(TMP3Object& Tag, const QString& AudioFile, const QString& ID3v2Cache, bool WithPageFrames,
                        QString* Refusal) {
  Tag.Clear();
  const QString Source = exists(ID3v2Cache) ? ID3v2Cache : AudioFile;
  if (exists(Source)) {
    TMP3Object Current;
    Current.LoadFromFile(Source, false, true, false, false);
    // Tested before HasTag, because an unreadable header also leaves HasTag false. In the other
    // order such a file would look untagged and get a fresh tag over its old one.
    if (!Current.ID3v2Tag->ReadWhole) {
      if (Refusal) *Refusal = ATEUnreadTagText(Current, AudioFile.isEmpty() ? Source : AudioFile, true);
      return false;
    }
    // A source without a tag leaves the empty one that Clear made, and the new tag starts from
    // that.
    if (Current.ID3v2Tag->HasTag) std::swap(Tag.ID3v2Tag, Current.ID3v2Tag);
  }
  TID32Object& ID3v2 = *Tag.ID3v2Tag;
  if (!WithPageFrames) {
    for (const QString& ID : ATEPageFrameIDs()) {
      // Frame gives a pointer for an ID held as a single frame, which is only marked absent; an ID
      // without one is held as a list and is emptied.
      if (TID32BaseFrame* Single = ID3v2.Frame(ID)) Single->Present = false;
      else ID3v2.ClearList(ID);
    }
  }
  removeOwnPrivates(Tag);
  return true;
}

bool ReloadATEChangedFile(TMP3Object& Tag, const QString& AudioFile, QString* Refusal) {
  Tag.SnapshotBytes = true;
  // The cache names are passed empty on purpose: the tags must come from the file as it is now,
  // even when cache files with edits exist.
  if (!LoadATEItemTags(Tag, AudioFile, QString(), QString())) {
    if (Refusal)
      *Refusal = QStringLiteral("The file %1 could not be read again; your changes are kept.").arg(AudioFile);
    return false;
  }
  if (!Tag.ID3v2Tag->ReadWhole) {
    if (Refusal) *Refusal = ATEUnreadTagText(Tag, AudioFile, true);
    return false;
  }
  removeOwnPrivates(Tag);
  return true;
}

void SetATEIdentification(TMP3Object& Tag) {
  Tag.SetTaggingTimeToNow();
  removeOwnPrivates(Tag);
  // The cast is to a reference, so a PRIV list that made another frame class would throw
  // std::bad_cast here.
  auto& Frame = dynamic_cast<TPRIVFrame&>(Tag.ID3v2Tag->AddToList(QStringLiteral("PRIV")));
  Frame.Owner = ATEIdentificationOwner;
  Frame.SetDataFromText(ATEIdentificationText);
  Frame.Present = true;
}

QString ATETaggedWithText(const TMP3Object& Tag) {
  QString Text = QStringLiteral("Unknown");
  // There is no break, so a later own frame overrides an earlier one; frames marked absent are
  // passed over.
  for (const auto& Frame : Tag.ID3v2Tag->List(QStringLiteral("PRIV")))
    if (Frame->Present && isOwnPrivate(*Frame)) Text = static_cast<const TPRIVFrame&>(*Frame).GetDataAsText();
  return Text;
}

// Splits at the first slash and trims each part: " 3 / 12 " gives 3 and 12, "3" gives 3 and 0, and
// "1/2/3" gives 1 and 0 because "2/3" is not a number.
TNumberPair StoredNumberPair(const QString& Text) {
  const auto number = [](const QString& Part) {
    bool Ok = false;
    const int Value = Part.trimmed().toInt(&Ok);
    return Ok ? Value : 0;
  };
  const qsizetype Slash = Text.indexOf(u'/');
  if (Slash < 0) return {number(Text), 0};
  return {number(Text.left(Slash)), number(Text.mid(Slash + 1))};
}

TNumberPair ParseNumberPair(const QString& Text) {
  TNumberPair Pair = StoredNumberPair(Text);
  // So "5" and "5/0" both become 5 and 5, while "0/9" stays 0 and 9 and an empty text gives 0 and
  // 0.
  if (Pair.First != 0 && Pair.Second == 0) Pair.Second = Pair.First;
  return Pair;
}

// From itself is not tested, so -1 with Step 1 begins at the first item. Step must not be 0, or
// the index would never move.
int NextLoadableItem(const TToolFileList& Files, int From, int Step, bool RecordsOnly) {
  for (int Index = From + Step; Index >= 0 && Index < Files.GetCount(); Index += Step)
    if (RecordsOnly || exists(Files.GetFileName(Index))) return Index;
  return -1;
}

TATECommitResult CommitATEFiles(const TATECommitJob& Job) {
  TATECommitResult Result;
  TToolFileList& Files = *Job.Files;
  // Only records the reason. The modified mark is left alone, so the item is taken up again by the
  // next commit.
  const auto skip = [&](int Index, const QString& Reason) {
    Result.Skipped << QStringLiteral("%1: %2").arg(Files.GetFileName(Index), Reason);
  };
  const auto refreshRecord = [&](int Index, const QString& Source, bool WithFileInfo) {
    if (!Job.Library) return true;
    try {
      Job.Library->UpdateRecordFromFile(Files.GetID(Index), Source, WithFileInfo);
      // A database error becomes a skipped entry instead of ending the run, so the remaining items
      // still get their turn.
      return true;
    } catch (const platform::DatabaseError& E) {
      skip(Index, E.message());
      return false;
    }
  };
  for (int Index = 0; Index < Files.GetCount(); ++Index) {
    if (Job.Progress) Job.Progress(Index, Files.GetFileName(Index));
    if (!Job.AllItems && !Files.GetModified(Index)) continue;
    const QString ID3v2Cache = cacheIfThere(Files.GetID32FileName(Job.CacheFolder, Index));
    const QString ID3v1Cache = cacheIfThere(Files.GetID31FileName(Job.CacheFolder, Index));
    if (Job.EditMode == 2) {
      // A record never edited has no cache file and keeps its row.
      if (ID3v2Cache.isEmpty()) continue;
      // The cache file holds the only copy of the edits, so it is removed only after the record
      // was updated. On failure both it and the modified mark remain.
      if (refreshRecord(Index, ID3v2Cache, false)) {
        QFile::remove(ID3v2Cache);
        Files.SetModified(Index, false);
        ++Result.Committed;
      }
      continue;
    }
    // A modified mark without any cache file has nothing to write, so it is cleared and the item
    // is not counted as committed.
    if (ID3v2Cache.isEmpty() && ID3v1Cache.isEmpty()) {
      Files.SetModified(Index, false);
      continue;
    }
    // A name whose symbolic links (its own or a folder's on its way) loop, lead nowhere or
    // are too many to follow is no file that went away: its edits wait, and the list of files not changed says why.
    if (const QString Trouble = platform::unreachableCause(Files.GetFileName(Index)); !Trouble.isEmpty()) {
      skip(Index, Trouble);
      continue;
    }
    quint8 Code = CommitWriteFailed;
    // A fresh handler for each file; it has to outlive the commit because Committed() is read from
    // it below.
    const std::unique_ptr<TCacheHandler> Handler = Job.MakeHandler();
    try {
      // A refusal because another program changed the file is asked about instead.
      platform::CommandReport Reports;
      Code = Handler->Commit(Files.GetFileName(Index), ID3v2Cache, ID3v1Cache, Files.GetLoaded(Index));
      if (Code == CommitFileChanged) Reports.drop();
    } catch (const std::exception& E) {
      // The continue bypasses the switch, so an item whose commit threw is listed once, with the
      // exception's own text.
      skip(Index, QString::fromLocal8Bit(E.what()));
      continue;
    }
    switch (Code) {
      case CommitDone:
        Files.SetModified(Index, false);
        // What the pages show is in the file now: a later save of them writes over this.
        Files.SetLoaded(Index, Handler->Committed());
        ++Result.Committed;
        Result.CommittedItems << Index;
        if (Job.EditMode == 1) refreshRecord(Index, Files.GetFileName(Index), true);
        break;
      case CommitFileMissing:  // nothing left to write into; its cache files are gone
        Files.SetModified(Index, false);
        Result.Gone << Index;
        break;
      // Ends the run at once. Items committed so far stay committed; this one and the later ones
      // keep their marks and appear in no list, so only Aborted tells of them.
      case CommitAbort:
        Result.Aborted = true;
        return Result;
      case CommitAccessCancelled:
        skip(Index, QStringLiteral("the file is in use"));
        break;
      case CommitReadOnly:
        skip(Index, QStringLiteral("the file is read-only"));
        break;
      case CommitCancel:
        skip(Index, QStringLiteral("cancelled"));
        break;
      // Kept out of Skipped because the user is asked about it, yet it still makes Complete()
      // false.
      case CommitFileChanged:
        Result.Changed << Index;
        break;
      // Takes CommitWriteFailed and whatever other code has no case of its own.
      default:
        skip(Index, QStringLiteral("the tag could not be written"));
        break;
    }
  }
  return Result;
}

QString ATESkippedFilesText(const QStringList& Skipped) {
  return QStringLiteral("These files were not changed; their edits are kept until you save them again:\r\n\r\n") +
         Skipped.join(QStringLiteral("\r\n"));
}

QString ATEFilesGoneText(const QStringList& Gone, const QStringList& Lost, const QStringList& Saved) {
  if (Gone.isEmpty()) return {};
  QStringList Named;
  // Lost only adds a note to files that are also in Gone, matched by exact name; a name found in
  // Lost alone is not shown.
  for (const QString& File : Gone)
    Named << (Lost.contains(File) ? File + QStringLiteral(" (your changes to it are lost)") : File);
  QString Text = QStringLiteral("These files are no longer where their tags were read from (another program moved or "
                                "deleted them), so nothing was saved into them:\r\n") +
                 ListedForMessage(Named);
  Text += Saved.isEmpty() ? QStringLiteral("\r\n\r\nNo file was saved.")
                          : QStringLiteral("\r\n\r\nThe tags of these files were saved:\r\n") + ListedForMessage(Saved);
  return Text;
}
