#pragma once
// What the list, look-up and stored-tag units of the advanced tag editor need of the
// editor window that embeds them. The window implements it and hands itself to each unit's
// constructor; the units never reach into the window otherwise.
//
// How the window drives the units (see each unit's header for its own calls):
// - it creates one TATETagLists (the lyrics, comment, user-text, web-link, picture and
//   music-CD-identifier lists) and places its panels on its pages;
// - its page loaders call TATETagLists' Load... methods with the loaded audio file object,
//   its page writers the Write... methods with the new one;
// - before it moves to another file (Next, Back, All) it calls
//   TATETagLists::KeepCheckedListItems and then, once the new file is on the pages,
//   TATELookups::CurrentFileChanged;
// - it puts the actions of TATELookups, TATEStoredTag, TATEBiographyFile and TATEMiniPlayer
//   on its tool bars and menus;
// - every unit reports a user's edit through SetCurrentModified(true).

#include <QString>
#include <memory>

class TMP3Object;

class IATEHost {
 public:
  virtual ~IATEHost() = default;

  // Marks (or unmarks) the item on the pages as holding edits to commit.
  virtual void SetCurrentModified(bool Value) = 0;
  // The audio file on the pages; empty before the first load.
  virtual QString CurrentFileName() const = 0;
  // The folder pictures taken from tags and downloaded by look-ups are written to (the
  // "Temporary" path setting), with or without a trailing "/".
  virtual QString TemporaryFolder() const = 0;

  // Field texts the look-ups start from: the ID3v2 field, the ID3v1 field as the fallback.
  virtual QString LeadArtist() const = 0;
  virtual QString ID3v1Artist() const = 0;
  virtual QString AlbumTitle() const = 0;
  virtual QString ID3v1Album() const = 0;
  virtual QString Title() const = 0;
  virtual QString ID3v1Title() const = 0;

  // The biography memo of the Artist page. Setting it is a programmatic change.
  virtual QString Biography() const = 0;
  virtual void SetBiography(const QString& Text) = 0;

  // The pages as a new audio file object, exactly as for the item's cache files: the
  // ID3v2 pages with tagging time, the program's identification frame and the ID3v2.3
  // reduction; or the ID3 v1.1 page alone. Null when nothing could be built.
  virtual std::unique_ptr<TMP3Object> MakeID3v2Tag() = 0;
  virtual std::unique_ptr<TMP3Object> MakeID3v1Tag() = 0;
  // Runs the page loaders on a stored tag just read: the ID3v2 pages (Artist, Song,
  // Recording, Album, Original, Pictures, User, File) or the ID3 v1.1 page.
  virtual void LoadID3v2Pages(TMP3Object& Tag) = 0;
  virtual void LoadID3v1Page(TMP3Object& Tag) = 0;
};
