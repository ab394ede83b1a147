// Capitalizing on leaving a field, for each kind of field the editors hook: a field showing
// the value it was loaded with (visited, or edited and put back) is left exactly as it is and
// stays unchanged; a typed text is capitalized and the field marked changed.
#include <QComboBox>
#include <functional>
#include <gtest/gtest.h>

#include "controls/KZRCombo.h"
#include "controls/KZRComboBoxEx.h"
#include "controls/KZREdit.h"
#include "controls/KZRGenre.h"
#include "controls/KZRTypedCapitalizer.h"
#include "tags/CapitalizerUnit.h"

namespace {

struct Field {
  const char* kind;
  std::function<QWidget*()> make;
  std::function<void(QWidget*, const QString&)> load, type;
  std::function<QString(QWidget*)> text;
  std::function<bool(QWidget*)> state;
};

template <class T>
T* as(QWidget* w) {
  return static_cast<T*>(w);
}

TEST(KZRTypedCapitalizer, OnlyTypedTextIsCapitalized) {
  TCapitalizerObject capitalizer;
  TCapitalizerSettings settings;
  settings.Mode = 2;  // a capital after every separator
  capitalizer.LoadSettings({QStringLiteral("Dj")}, {QStringLiteral("DJ")}, settings);

  const Field fields[] = {
      {"quick editor combo", [] { return new TKZRComboBoxEx; },
       [](QWidget* w, const QString& t) { as<TKZRComboBoxEx>(w)->LoadText(t); },
       [](QWidget* w, const QString& t) { as<TKZRComboBoxEx>(w)->ChangeText(t); },
       [](QWidget* w) { return as<TKZRComboBoxEx>(w)->currentText(); },
       [](QWidget* w) { return as<TKZRComboBoxEx>(w)->State(); }},
      {"combo panel", [] { return new TKZRCombo; },
       [](QWidget* w, const QString& t) { as<TKZRCombo>(w)->LoadEditText(t); },
       [](QWidget* w, const QString& t) { as<TKZRCombo>(w)->SetEditText(t); },
       [](QWidget* w) { return as<TKZRCombo>(w)->EditText(); },
       [](QWidget* w) { return as<TKZRCombo>(w)->State(); }},
      {"edit panel", [] { return new TKZREdit; },
       [](QWidget* w, const QString& t) { as<TKZREdit>(w)->LoadEditText(t); },
       [](QWidget* w, const QString& t) { as<TKZREdit>(w)->SetEditText(t); },
       [](QWidget* w) { return as<TKZREdit>(w)->EditText(); },
       [](QWidget* w) { return as<TKZREdit>(w)->State(); }},
      {"genre panel (custom genre)", [] { return new TKZRGenre; },
       [](QWidget* w, const QString& t) { as<TKZRGenre>(w)->LoadGenreText(t); },
       [](QWidget* w, const QString& t) { as<TKZRGenre>(w)->CustomCombo()->setEditText(t); },
       [](QWidget* w) { return as<TKZRGenre>(w)->GetGenreText(); },
       [](QWidget* w) { return as<TKZRGenre>(w)->State(); }},
  };
  const QString loaded = QStringLiteral("non, je ne regrette rien");
  for (const Field& f : fields) {
    SCOPED_TRACE(f.kind);
    std::unique_ptr<QWidget> w(f.make());
    f.load(w.get(), loaded);
    // Visited: left as loaded.
    CapitalizeTypedField(w.get(), capitalizer);
    EXPECT_EQ(f.text(w.get()), loaded);
    EXPECT_FALSE(f.state(w.get()));
    // Typed: capitalized (and the word list applied), changed.
    f.type(w.get(), QStringLiteral("mix by dj"));
    CapitalizeTypedField(w.get(), capitalizer);
    EXPECT_EQ(f.text(w.get()), QStringLiteral("Mix By DJ"));
    EXPECT_TRUE(f.state(w.get()));
    // Typed back to what was loaded: left alone, unchanged.
    f.type(w.get(), loaded);
    CapitalizeTypedField(w.get(), capitalizer);
    EXPECT_EQ(f.text(w.get()), loaded);
    EXPECT_FALSE(f.state(w.get()));
    // An empty field stays empty.
    f.type(w.get(), QString());
    CapitalizeTypedField(w.get(), capitalizer);
    EXPECT_EQ(f.text(w.get()), QString());
  }
}

// A genre loaded as a standard genre and only looked at is no change either.
TEST(KZRTypedCapitalizer, AStandardGenreOnlyVisitedStaysAsLoaded) {
  TCapitalizerObject capitalizer;
  TCapitalizerSettings settings;
  settings.Mode = 1;  // upper case: any capitalizing would show
  capitalizer.LoadSettings({}, {}, settings);
  TKZRGenre genre;
  genre.LoadGenreText(QStringLiteral("Rock, Hard"));
  CapitalizeTypedField(&genre, capitalizer);
  EXPECT_EQ(genre.GetGenreText(), QStringLiteral("Rock, Hard"));
  EXPECT_FALSE(genre.State());
  EXPECT_FALSE(genre.Edited());
}

}  // namespace
