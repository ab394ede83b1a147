#pragma once
// The tag synchroniser without its window: copies fields between the ID3v1 and the ID3v2
// tag of a file, through a tag cache file of this run and the tag cache handler's commit.

#include <QString>

class TCacheHandler;
class TGenreObject;
class TMP3Object;

enum class TTagSyncField { Title, Artist, Album, Year, Genre, Comment, Track };

struct TTagSyncOptions {
  int Mode = 0;            // 0 ID3v1 to ID3v2, 1 ID3v2 to ID3v1
  bool Overwrite = false;  // "Always overwrite"; otherwise only what the target lacks
  bool AllFields = true;   // "Copy &all contents from the tag"
  bool Fields[7] = {};     // by TTagSyncField, used when AllFields is off

  bool Copies(TTagSyncField Field) const;
};

class TTagSyncLogic {
 public:
  TTagSyncLogic(const TTagSyncOptions& Options, const TGenreObject& Genres);

  // Copies the chosen fields of the loaded object's source tag into its target tag. A
  // source field that is empty is never copied: it would only erase the target's value.
  void CopyFields(TMP3Object& Object) const;

  // One file: loads it, copies, saves the changed tag into the cache file of this run
  // (ID32CacheFile in mode 0, ID31CacheFile in mode 1; neither may exist yet) and commits
  // it. A file without the source tag is left as it is. False when a cache file could not
  // be written or the commit failed.
  bool SyncFile(TMP3Object& Object, TCacheHandler& Handler, const QString& FileName, const QString& ID32CacheFile,
                const QString& ID31CacheFile) const;

 private:
  void CopyV1ToV2(TMP3Object& Object) const;
  void CopyV2ToV1(TMP3Object& Object) const;

  TTagSyncOptions Options_;
  const TGenreObject& Genres_;
};
