/*
 * Shows the lyrics, comments, user texts or web links of a tag as rows, lets the user change them
 * through dialogs and writes them back. ShownFrames decides which frames get a row, and both Load
 * and WriteRows rely on it: Load to fill the list, WriteRows to find out which frames still match
 * a row. Frames without a match are replaced, the others stay untouched. The tag given to a writer
 * must therefore still hold the frames as they were loaded. WriteComments and WriteUserTexts add
 * the values of the window's own fields after the rows.
 */
#include "explorer/ATETextList.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "explorer/ATEActions.h"
#include "explorer/ATEListView.h"
#include "explorer/TXXXWXXXToolBaseFormUnit.h"
#include "explorer/USLTToolBaseFormUnit.h"
#include "tags/MP3Object.h"
#include "tags/id32_class.h"
#include "tags/id32_commentframe.h"
#include "tags/id32_textframe.h"
#include "tags/language_object.h"

namespace {

// USLT and COMM have three columns with the content at index 2, TXXX and WXXX two with the content
// at index 1; code that picks columns by number depends on this.
struct KindTexts {
  const char* id;  // frame id: part of every object name
  QString caption;
  QString deleteAll;
  QStringList columns;
  QString addTool, editTool;
};

// The kind's value is the index into the table, so the entries must stand in the order of the
// enum. The table is static, which keeps the returned reference valid.
const KindTexts& TextsOf(TATETextKind Kind) {
  static const KindTexts texts[] = {
      {"USLT", QStringLiteral("&Unsynchronised lyrics"),
       QStringLiteral("&Delete all &unsynchronized lyrics, ignore contents"),
       {QStringLiteral("Language"), QStringLiteral("Description"), QStringLiteral("Content")},
       QStringLiteral("Add Unsynchronized Lyrics"), QStringLiteral("Editing Unsynchronized Lyrics")},
      {"COMM", QStringLiteral("User defined &comments"), QStringLiteral("&Delete all &comments, ignore contents"),
       {QStringLiteral("Language"), QStringLiteral("Description"), QStringLiteral("Content")},
       QStringLiteral("Add User Defined Comment"), QStringLiteral("Edit User Defined Comment")},
      {"TXXX", QStringLiteral("User defined &texts"),
       QStringLiteral("&Delete all &user defined texts, ignore contents"),
       {QStringLiteral("Description"), QStringLiteral("Content")}, QStringLiteral("Add User Defined Text"),
       QStringLiteral("Edit User Defined Text")},
      {"WXXX", QStringLiteral("User defined &web links"),
       QStringLiteral("&Delete all &user defined web links, ignore contents"),
       {QStringLiteral("Description"), QStringLiteral("Content")}, QStringLiteral("Add User Defined Web Link"),
       QStringLiteral("Edit User Defined Web Link")},
  };
  return texts[int(Kind)];
}

const QString kEnglishName = QStringLiteral("English");
const QString kNoLinkDescription = QStringLiteral("No Description");
// A language code, not a name: it goes straight to SetComment, while the names in rows pass
// through NameToCode first.
const QString kDerivedLanguage = QStringLiteral("ENG");
// The table in WriteComments spells this description out again; the two must stay equal for the
// "Delete all" test there to work.
const QString kDatabaseComment = QStringLiteral("DBEComment");

// Links come from tags: only web and mail addresses are handed to the desktop.
bool OpenWebLink(const QString& Link) {
  const QUrl url(Link.trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
                         scheme != QLatin1String("mailto")))
    return false;
  return QDesktopServices::openUrl(url);
}

}  // namespace

TATETextList::TATETextList(TATETextKind Kind, const TLANObject& Languages, QWidget* Parent)
    : TATECheckListPanel(QLatin1String(TextsOf(Kind).id), TextsOf(Kind).columns, TextsOf(Kind).deleteAll, Parent),
      kind_(Kind),
      languages_(Languages) {
  const KindTexts& texts = TextsOf(Kind);
  const QString id = QLatin1String(texts.id);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  Label = new QLabel(texts.caption, this);
  Label->setObjectName(QStringLiteral("lbl") + id);
  Label->setBuddy(List);

  const QByteArray add = "actAdd" + QByteArray(texts.id), edit = "actEdit" + QByteArray(texts.id),
                   remove = "actRemove" + QByteArray(texts.id);
  actAdd = MakeATEAction(this, add.constData(), QStringLiteral("Add"), QString(), &TATETextList::AddExecute);
  actEdit = MakeATEAction(this, edit.constData(), QStringLiteral("Edit"), QString(), &TATETextList::EditExecute);
  actRemove =
      MakeATEAction(this, remove.constData(), QStringLiteral("Remove"), QString(), &TATETextList::RemoveExecute);
  ToolBar->addActions({actAdd, actEdit, actRemove});
  // The other kinds have no such action, which is why ListSelectItem tests actOpen before using
  // it.
  if (Kind == TATETextKind::WXXX) {
    actOpen = MakeATEAction(this, "actExecuteWebLink", QStringLiteral("Open"), QStringLiteral("Open the web link"),
                            &TATETextList::ExecuteWebLinkExecute);
    ToolBar->addAction(actOpen);
  }

  auto* top = new QHBoxLayout;
  top->addWidget(Label);
  top->addStretch();
  top->addWidget(ToolBar);
  layout->addLayout(top);
  layout->addWidget(List, 1);
  layout->addWidget(DeleteAllCheckBox);

  connect(List, &QTreeWidget::itemDoubleClicked, this, &TATETextList::ListDblClick);
  connect(List, &QTreeWidget::itemSelectionChanged, this, &TATETextList::ListSelectItem);
  // The box changes what the item's tag will hold, as the pictures' box does.
  connect(DeleteAllCheckBox, &QCheckBox::clicked, this, &TATETextList::Modified);
  // No selection signal has come yet, so the buttons are set once by hand.
  ListSelectItem();
}

TATETextList::~TATETextList() = default;

// ---- Rows

void TATETextList::AddRow(const QStringList& Columns, bool Checked) { AddCheckRow(List, Columns, Checked); }

void TATETextList::Clear() { List->clear(); }

// The selected row may be among those removed, so the buttons are set again.
void TATETextList::KeepCheckedRows() {
  RemoveUncheckedRows(List);
  ListSelectItem();
}

// Matches on the first two texts, language and description, so it suits the three-column kinds. A
// second call with the same pair changes the content of the first matching row instead of adding
// another.
void TATETextList::AddOrReplaceRow(const QStringList& Columns) {
  for (int i = 0; i < RowCount(); ++i) {
    const QStringList row = Row(i);
    if (row.value(0) == Columns.value(0) && row.value(1) == Columns.value(1)) {
      const QSignalBlocker blocker(List);
      // The row texts begin at the widget's column 1, so the content, index 2 in Columns, is
      // column 3 here.
      List->topLevelItem(i)->setText(3, Columns.value(2));
      return;
    }
  }
  AddRow(Columns);
}

QString TATETextList::FrameID() const { return QLatin1String(TextsOf(kind_).id); }

bool TATETextList::HasRow(const QStringList& Columns) const {
  // Lyrics and comments are told apart by language and description (they may differ by
  // their language alone), user texts and links by description.
  const bool Languages = kind_ == TATETextKind::USLT || kind_ == TATETextKind::COMM;
  for (int i = 0; i < RowCount(); ++i) {
    const QStringList row = Row(i);
    if (Languages ? row.mid(0, 2) == Columns.mid(0, 2) : row.value(0) == Columns.value(0)) return true;
  }
  return false;
}

// Gives one entry per frame in the tag's own order, including frames that get no row, because
// WriteRows uses the index to address the frame. Of several frames with the same key only the
// first is shown: user texts a=1, a=2, b=3 give rows for a=1 and b=3. DatabaseCommentIsField must
// not change between Load and a write, or the entries would no longer fit the rows.
std::vector<TATETextList::TShownFrame> TATETextList::ShownFrames(const TMP3Object& File) const {
  std::vector<TShownFrame> frames;
  const bool Languages = kind_ == TATETextKind::USLT || kind_ == TATETextKind::COMM;
  QList<QStringList> keys;  // of the rows shown so far
  const auto add = [&](const QStringList& Row, bool OwnField = false) {
    TShownFrame F{Row, false, OwnField};
    const QStringList key = Languages ? Row.mid(0, 2) : Row.mid(0, 1);
    // A frame of the window's own fields does not use up its key.
    if (!OwnField && !keys.contains(key)) {
      F.Shown = true;
      keys << key;
    }
    frames.push_back(F);
  };
  switch (kind_) {
    case TATETextKind::USLT:
      for (int i = 0; i < File.GetLyricsCount(); ++i)
        add({File.GetLyricsLanguage(i), File.GetLyricsDescription(i), File.GetLyricsText(i)});
      break;
    case TATETextKind::COMM:
      for (int i = 0; i < File.GetCommentCount(); ++i) {
        const QString text = File.GetCommentText(i);
        QString description = File.GetCommentDescription(i);
        // The comments of the other jukebox program read as empty: the window's fields show
        // them, as the database comment where it is a field.
        const bool ownField = description.contains(QLatin1String("MusicMatch_")) ||
                              (DatabaseCommentIsField && description == kDatabaseComment);
        if (description.isEmpty()) description = NoDescriptionText();
        TShownFrame F{{File.GetCommentLanguage(i), description, text}, false, ownField};
        // These entries bypass add, so they keep their place but leave the key free: an empty
        // comment followed by one with text under the same language and description lets the
        // second be shown.
        if (ownField || text.isEmpty()) {
          frames.push_back(F);  // an empty comment is not listed either
          continue;
        }
        add(F.Row);
      }
      break;
    case TATETextKind::TXXX:
      for (int i = 0; i < File.GetTXXXCount(); ++i) {
        const QString description = File.GetTXXXDescription(i);
        // The rating field shows the program's rating.
        add({description, File.GetTXXXValue(i)}, description == TMP3Object::RatingDescription);
      }
      break;
    case TATETextKind::WXXX:
      for (int i = 0; i < File.GetWXXXCount(); ++i) add({File.GetWXXXDescription(i), File.GetWXXXURL(i)});
      break;
  }
  return frames;
}

// ---- Tag

void TATETextList::Load(const TMP3Object& File) {
  // Checked rows were carried over from the file before and stand in for this file's own. When the
  // rows are then written, the frames that would have been listed go unless a row equals them.
  if (HasCheckedRows()) return;
  for (const TShownFrame& F : ShownFrames(File))
    if (F.Shown && !HasRow(F.Row)) AddRow(F.Row);
}

// With user texts a=1, a=2, b=3 and the row b edited to 4, keep starts as false, true, false,
// since a=2 had no row. Row a=1 claims the first frame; b=4 matches none and is added. The frame
// b=3 is erased, which leaves a=1, a=2, b=4.
void TATETextList::WriteRows(TMP3Object& Tag) const {
  auto& frames = Tag.ID3v2Tag->List(FrameID());
  const std::vector<TShownFrame> shown = ShownFrames(Tag);
  // A frame a row still shows as it was loaded stays as it is, whatever the row does not
  // show of it (a language that is no language code, an empty description); one whose
  // row was edited or removed goes. Frames no row showed stay too, unless "Delete all" is
  // checked; frames the window's own fields show are theirs to write.
  std::vector<bool> keep(frames.size());
  for (size_t i = 0; i < frames.size() && i < shown.size(); ++i)
    keep[i] = shown[i].OwnField || (!shown[i].Shown && !DeleteAll());
  QList<QStringList> added;
  if (!DeleteAll()) {
    for (int r = 0; r < RowCount(); ++r) {
      const QStringList row = Row(r);
      // Looks for the first frame that was shown with exactly these texts and is not yet claimed.
      // Of two equal rows the first claims the frame and the second is written as a new one.
      size_t i = 0;
      while (i < shown.size() && (keep[i] || !shown[i].Shown || shown[i].Row != row)) ++i;
      if (i < shown.size()) keep[i] = true;
      else added << row;
    }
  }
  // Goes from the back so that an erase does not shift the frames still to be tested away from
  // their entries in keep.
  for (size_t i = frames.size(); i-- > 0;)
    if (!keep[i]) frames.erase(frames.begin() + qsizetype(i));
  // The placeholders shown for a frame without description are not written as one.
  for (const QStringList& row : added) {
    switch (kind_) {
      case TATETextKind::USLT:
        // The new frame is addressed as the last one, hence the count minus 1 after it has been
        // added.
        Tag.ID3v2Tag->AddToList(FrameID());
        Tag.SetLyrics(Tag.GetLyricsCount() - 1, languages_.NameToCode(row[0]), row[1], row[2]);
        break;
      case TATETextKind::COMM:
        Tag.ID3v2Tag->AddToList(FrameID());
        Tag.SetComment(Tag.GetCommentCount() - 1, languages_.NameToCode(row[0]),
                       row[1] == NoDescriptionText() ? QString() : row[1], row[2]);
        break;
      case TATETextKind::TXXX:
        Tag.AddTXXX(row[0], row[1]);
        break;
      case TATETextKind::WXXX:
        Tag.ID3v2Tag->AddToList(FrameID());
        Tag.SetWXXX(Tag.GetWXXXCount() - 1, row[0] == kNoLinkDescription ? QString() : row[0], row[1]);
        break;
    }
  }
}

// Without RowsChanged even a checked "Delete all" has no effect, so a click on that box has to
// count as a change of the rows.
void TATETextList::Write(TMP3Object& Tag, bool RowsChanged) const {
  if (RowsChanged) WriteRows(Tag);
}

// Each derived value has three states: without a value the tag's comment stays as it is, an empty
// text removes it, and other text replaces it. The rows go first, so a derived comment also
// replaces one that a row has just written under its description.
void TATETextList::WriteComments(TMP3Object& Tag, const TATEDerivedComments& Derived, bool RowsChanged) const {
  if (RowsChanged) WriteRows(Tag);
  // A derived comment replaces the tag's comment of its description; it is written only
  // with a text, and the database comment not while "Delete all" is checked.
  const std::pair<const char*, const std::optional<QString>*> derived[] = {
      {"DBEComment", &Derived.DatabaseComment},      {"MusicMatch_Mood", &Derived.Mood},
      {"MusicMatch_Tempo", &Derived.Tempo},          {"MusicMatch_Situation", &Derived.Situation},
      {"MusicMatch_Preference", &Derived.Preference}, {"MusicMatch_Bio", &Derived.Biography}};
  auto& frames = Tag.ID3v2Tag->List(FrameID());
  for (const auto& [description, value] : derived) {
    if (!value->has_value()) continue;
    const QString name = QLatin1String(description);
    // Compares the description alone, so comments in other languages go too. The cast needs COMM
    // frames, so this method is for the comments list only.
    frames.erase(std::remove_if(frames.begin(), frames.end(),
                                [&name](const auto& F) { return static_cast<const TCOMMFrame&>(*F).Description == name; }),
                 frames.end());
    if ((*value)->isEmpty() || (DeleteAll() && name == kDatabaseComment)) continue;
    Tag.ID3v2Tag->AddToList(FrameID());
    Tag.SetComment(Tag.GetCommentCount() - 1, kDerivedLanguage, name, **value);
  }
}

// An index of 3 is stored as the text "3", while 0 or less leaves the tag without a rating. Every
// rating frame is removed first, so no second one remains. The casts need the frames of the
// user-text list.
void TATETextList::WriteUserTexts(TMP3Object& Tag, int RatingIndex, bool RowsChanged, bool RatingChanged) const {
  if (RowsChanged) WriteRows(Tag);
  if (!RatingChanged) return;
  auto& frames = Tag.ID3v2Tag->List(FrameID());
  frames.erase(std::remove_if(frames.begin(), frames.end(),
                              [](const auto& F) {
                                return static_cast<const TTXXXWXXXFrame&>(*F).Description ==
                                       TMP3Object::RatingDescription;
                              }),
               frames.end());
  if (RatingIndex >= 1) Tag.AddTXXX(TMP3Object::RatingDescription, QString::number(RatingIndex));
}

// ---- Row actions

bool TATETextList::RunDialog(const QString& ToolName, QStringList& Columns) {
  if (kind_ == TATETextKind::USLT || kind_ == TATETextKind::COMM) {
    TUSLTToolBaseForm dialog(window());
    dialog.ToolNameLabel->setText(ToolName);
    if (kind_ == TATETextKind::USLT) dialog.SetDescriptionItems(DescriptionItems);
    if (!Columns.isEmpty()) {
      dialog.SelectLanguage(Columns[0]);
      dialog.SetDescription(Columns[1]);
      dialog.SetText(Columns[2]);
    }
    if (dialog.exec() != QDialog::Accepted) return false;
    QString language = dialog.LanguageText();
    // Only a comment gets a default language; lyrics keep an empty one.
    if (kind_ == TATETextKind::COMM && language.isEmpty()) language = kEnglishName;
    Columns = {language, dialog.DescriptionText(), dialog.Text()};
    return true;
  }
  TTXXXWXXXToolBaseForm dialog(window());
  dialog.ToolNameLabel->setText(ToolName);
  if (!Columns.isEmpty()) {
    dialog.edtDescription->setText(Columns[0]);
    dialog.edtContent->setText(Columns[1]);
  }
  if (dialog.exec() != QDialog::Accepted) return false;
  Columns = {dialog.edtDescription->text(), dialog.edtContent->text()};
  return true;
}

void TATETextList::AddExecute() {
  QStringList columns;
  if (!RunDialog(TextsOf(kind_).addTool, columns)) return;
  AddRow(columns);
  emit Modified();
}

// Accepting the dialog with unchanged texts still emits Modified, but WriteRows then finds the row
// equal to its frame and keeps that frame.
void TATETextList::EditExecute() {
  const int index = SelectedRow(List);
  if (index < 0) return;
  QStringList columns = Row(index);
  if (!RunDialog(TextsOf(kind_).editTool, columns)) return;
  SetRowTexts(List, index, columns);
  emit Modified();
}

void TATETextList::RemoveExecute() {
  const int index = SelectedRow(List);
  if (index < 0) return;
  RemoveRow(List, index);
  // Edit and Remove must follow whatever selection is left after the removal.
  ListSelectItem();
  emit Modified();
}

void TATETextList::ExecuteWebLinkExecute() {
  const int index = SelectedRow(List);
  // Content is the second column of the web-link list.
  if (index >= 0) OpenWebLink(Row(index).value(1));
}

// With no row selected a double click starts a new row instead of an edit.
void TATETextList::ListDblClick() {
  if (SelectedRow(List) >= 0)
    EditExecute();
  else
    AddExecute();
}

void TATETextList::ListSelectItem() {
  const bool selected = SelectedRow(List) >= 0;
  actEdit->setEnabled(selected);
  actRemove->setEnabled(selected);
  if (actOpen) actOpen->setEnabled(selected);
}
