/*
 * Decides which rows of a filled list stay visible for the chosen key and field. Apply takes each
 * row's text from FieldText, asks Accepts whether it passes the key, and hands the model one flag
 * per row in a single call. The key numbers and the field captions tie the buttons and the combo
 * to these tests.
 */
#include "library/DBEQuickFilter.h"

#include "core/KZRContainer.h"
#include "core/KZRNodeData.h"
#include "library/InitialLetter.h"

bool TDBEQuickFilter::IsKey(int Key) {
  return (Key >= 'A' && Key <= 'Z') || (Key >= 100 && Key <= 109) || Key == KeyAll || Key == KeyOther;
}

QString TDBEQuickFilter::KeyCaption(int Key) {
  if (Key >= 'A' && Key <= 'Z') return QString(QChar(Key));
  // Key 107 gives "7".
  if (Key >= 100 && Key <= 109) return QString::number(Key - 100);
  if (Key == KeyAll) return QStringLiteral("*");
  if (Key == KeyOther) return QStringLiteral("@");
  return {};
}

const QStringList& TDBEQuickFilter::FieldCaptions() {
  // Each caption must match a name in FieldText letter for letter; one without a match would
  // filter on empty text.
  static const QStringList Captions{"Album",   "Artist",    "Band/Orchestra", "Composer",  "Conductor",
                                    "Copyright", "Filename", "Genre",         "Lyricist",  "Media",
                                    "Mood",    "Path",      "Preference",     "Produced",  "Publisher",
                                    "Rating",  "Remix",     "Situation",      "Subtitle",  "Title"};
  return Captions;
}

QString TDBEQuickFilter::FieldText(const TKZRNodeData& D, const QString& Caption) {
  const std::pair<const char*, const QString*> Fields[] = {
      {"Album", &D.AlbumSortOrder},   {"Artist", &D.ArtistSortOrder}, {"Band/Orchestra", &D.Band},
      {"Composer", &D.Composer},      {"Conductor", &D.Conductor},    {"Copyright", &D.Copyright},
      {"Filename", &D.FileName},      {"Genre", &D.Genre},            {"Lyricist", &D.Lyricist},
      {"Media", &D.Media},            {"Mood", &D.Mood},              {"Path", &D.Path},
      {"Preference", &D.Preference},  {"Produced", &D.Produced},      {"Publisher", &D.Publisher},
      {"Remix", &D.Remix},            {"Situation", &D.Situation},    {"Subtitle", &D.Subtitle},
      {"Title", &D.TitleSortOrder}};
  // The rating is a number, so the table below has no text to point to for it. A rating of 85
  // becomes "85" and passes key 108, the digit 8.
  if (Caption == QLatin1String("Rating")) return QString::number(D.Rating);
  for (const auto& [Name, Value] : Fields)
    if (Caption == QLatin1String(Name)) return *Value;
  return {};
}

bool TDBEQuickFilter::Accepts(int Key, const QString& Text) { return initial_letter::Matches(Key, Text); }

void TDBEQuickFilter::Apply(TKZRContainer& List) const {
  TKZRListModel* Model = List.Model();
  // Every row starts as visible, so applying an inactive filter brings back the rows an earlier
  // key had hidden.
  std::vector<bool> Hidden(std::size_t(Model->Count()), false);
  if (IsActive())
    for (int Row = 0; Row < Model->Count(); ++Row)
      Hidden[std::size_t(Row)] = !Accepts(Key, FieldText(Model->Node(Row)->Data, Field));
  Model->ApplyHidden(Hidden);
}
