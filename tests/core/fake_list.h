#pragma once
// A file list for tests of modules that read the current view's selection.

#include <QStringList>
#include <algorithm>
#include <vector>

#include "core/SelectableList.h"
#include "playback/PlaylistClassUnit.h"
#include "playback/PlaylistIOClassUnit.h"

// A file list whose first `selected` items are selected.
class FakeList : public ISelectableList {
 public:
  struct Item {
    QString FileName, Title;
    qint32 Length = 0;
  };
  std::vector<Item> files;
  int items = 0, selected = 0;
  QStringList templates;  // every title template an export was given

  int ItemCount() const override { return std::max(items, int(files.size())); }
  int SelectedCount() const override { return selected; }
  void SelectAllOfKinds(bool, bool) override { selected = ItemCount(); }
  QStringList missing;  // selected files the list finds gone
  void GetSelectedPlaylistItems(std::vector<TPlaylistItemEx>& List, QStringList* Missing) override {
    for (int i = 0; i < selected && i < int(files.size()); ++i) {
      if (Missing && missing.contains(files[size_t(i)].FileName)) {
        *Missing << files[size_t(i)].FileName;
        continue;
      }
      TPlaylistItemEx item;
      item.FileName = files[size_t(i)].FileName;
      item.Length = files[size_t(i)].Length;
      List.push_back(item);
    }
  }
  void ExportSelectionToPlaylist(TPlaylistIOClass& Playlist, const QString& Template, bool SelectedOnly) override {
    templates << Template;
    Playlist.Clear();
    for (int i = 0; i < (SelectedOnly ? selected : ItemCount()) && i < int(files.size()); ++i)
      Playlist.AddEntry(files[size_t(i)].FileName, files[size_t(i)].Title, files[size_t(i)].Length);
  }
};
