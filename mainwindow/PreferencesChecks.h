#pragma once
// What the preferences dialog decides without its window: whether a folder setting or the
// cover database can be kept, and the colour pairs of its "Grid Colors" group.

#include <QList>
#include <QString>

// Why Path cannot be a folder setting: empty, not absolute, not a folder, or a folder the
// user cannot write to (a folder that does not exist yet must be creatable in its nearest
// existing parent). Empty when the path can be kept.
QString FolderSettingProblem(const QString& Path);

// Why Path cannot be the cover database: a path given that is not a readable file. Empty
// when it can be kept (an empty path means no cover database).
QString CoverDatabaseProblem(const QString& Path);

// One colour pair of the dialog: its tag number, label, the name suffix of its panel
// ("PNL_" + suffix) and edit ("ced_" + suffix), and the settings value it edits.
struct TPreferenceColor {
  int Tag;
  QString Label;
  QString Suffix;
  QString ValueName;
};
// The eleven pairs in the dialog's order (which is not the file lists' colour order).
const QList<TPreferenceColor>& PreferenceColors();
