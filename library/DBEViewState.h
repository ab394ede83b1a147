#pragma once
// Small rules of the database explorer that need no window: the header caption for the
// sub-view shown, the sub-view the view starts with, and the column of the active field.

#include <QString>

// What the header caption is made of.
struct TDBECaptionFacts {
  int Rows = 0;               // rows the list shows
  bool ArtistList = false;    // album view: the artist list rather than the album list
  int Entries = 0;            // album view: top-level entries of that list
  QString SelectedValue;      // custom view: its selected entry, empty when none
  int NodeType = -1;          // library/volume tree: 0 library, 1 volume, 2 field value, -1 none
  QString NodeText;           // that node's text
};

namespace DBEViewState {

inline constexpr int ModeNone = 0;
inline constexpr int ModeAlbums = 1;
inline constexpr int ModeCustom = 2;
inline constexpr int ModeSearch = 3;
inline constexpr int ModeAdvanced = 4;
inline constexpr int ModeQuickTagEditor = 5;

QString Title();  // "Database Explorer"
QString HeaderCaption(int Mode, const TDBECaptionFacts& Facts);
// The sub-view for the setting "Last Page": 2, 3, 4 and 5 as themselves, anything else
// Albums.
int StartMode(int LastPage);
// The column of the active field ("Band/Orchestra" is band_orch); an unknown field is the
// artist, so no text of the settings ever becomes a column name.
QString ActiveFieldColumn(const QString& ActiveField);

}  // namespace DBEViewState
