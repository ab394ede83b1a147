#pragma once
// What a check of a list's selection needs of a file list. The file-list container behind
// every view implements it.

class ISelectableList {
 public:
  virtual ~ISelectableList() = default;
  virtual int ItemCount() const = 0;
  virtual int SelectedCount() const = 0;
  // Selects every item, leaving out Ogg Vorbis and Musepack files unless asked for.
  virtual void SelectAllOfKinds(bool IncludeOgg, bool IncludeMusepack) = 0;
};
