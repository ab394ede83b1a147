#pragma once
// What the non-visual modules need of a file list: checking and reading its selection.
// The file-list container behind every view implements it.

#include <QString>
#include <QStringList>
#include <vector>

class TPlaylistIOClass;
class TPlaylistItemEx;

class ISelectableList {
 public:
  virtual ~ISelectableList() = default;
  virtual int ItemCount() const = 0;
  virtual int SelectedCount() const = 0;
  // Selects every item, leaving out Ogg Vorbis and Musepack files unless asked for.
  virtual void SelectAllOfKinds(bool IncludeOgg, bool IncludeMusepack) = 0;
  // Appends one item per selected item, in selection order: its full path and its length
  // in seconds. With Missing, an item whose file is not there (moved or deleted by another
  // program since the list was read) is left out and its full path appended to Missing.
  virtual void GetSelectedPlaylistItems(std::vector<TPlaylistItemEx>& List, QStringList* Missing) = 0;
  // Empties the playlist object and adds one entry per selected item (per item of the
  // list when not SelectedOnly): its full path, a title built from Template (field texts
  // separated by ";") and its length in seconds.
  virtual void ExportSelectionToPlaylist(TPlaylistIOClass& Playlist, const QString& Template, bool SelectedOnly) = 0;
};
