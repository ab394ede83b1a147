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

struct KindTexts {
  const char* id;  // frame id: part of every object name
  QString caption;
  QString deleteAll;
  QStringList columns;
  QString addTool, editTool;
};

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

const QString kEnglish = QStringLiteral("English");
const QString kNoDescription = QStringLiteral("No description");
const QString kNoLinkDescription = QStringLiteral("No Description");
const QString kDerivedLanguage = QStringLiteral("ENG");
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
  ListSelectItem();
}

TATETextList::~TATETextList() = default;

// ---- Rows

void TATETextList::AddRow(const QStringList& Columns, bool Checked) { AddCheckRow(List, Columns, Checked); }

void TATETextList::Clear() { List->clear(); }

void TATETextList::KeepCheckedRows() {
  RemoveUncheckedRows(List);
  ListSelectItem();
}

void TATETextList::AddOrReplaceRow(const QStringList& Columns) {
  for (int i = 0; i < RowCount(); ++i) {
    const QStringList row = Row(i);
    if (row.value(0) == Columns.value(0) && row.value(1) == Columns.value(1)) {
      const QSignalBlocker blocker(List);
      List->topLevelItem(i)->setText(3, Columns.value(2));
      return;
    }
  }
  AddRow(Columns);
}

bool TATETextList::HasRow(const QString& Language, const QString& Description) const {
  // Lyrics and comments may differ by their language alone.
  const bool Languages = kind_ == TATETextKind::USLT || kind_ == TATETextKind::COMM;
  const int column = Languages ? 1 : 0;
  for (int i = 0; i < RowCount(); ++i) {
    const QStringList row = Row(i);
    if (row.value(column) == Description && (!Languages || row.value(0) == Language)) return true;
  }
  return false;
}

// ---- Tag

void TATETextList::Load(const TMP3Object& File) {
  if (HasCheckedRows()) return;
  switch (kind_) {
    case TATETextKind::USLT:
      for (int i = 0; i < File.GetLyricsCount(); ++i) {
        const QString description = File.GetLyricsDescription(i);
        if (HasRow(File.GetLyricsLanguage(i), description)) continue;
        AddRow({File.GetLyricsLanguage(i), description, File.GetLyricsText(i)});
      }
      break;
    case TATETextKind::COMM:
      for (int i = 0; i < File.GetCommentCount(); ++i) {
        const QString text = File.GetCommentText(i);
        QString description = File.GetCommentDescription(i);
        // The comments of the other jukebox program read as empty: their fields show them.
        if (text.isEmpty() || (DatabaseCommentIsField && description == kDatabaseComment)) continue;
        if (description.isEmpty()) description = kNoDescription;
        if (HasRow(File.GetCommentLanguage(i), description)) continue;
        AddRow({File.GetCommentLanguage(i), description, text});
      }
      break;
    case TATETextKind::TXXX:
      for (int i = 0; i < File.GetTXXXCount(); ++i) {
        const QString description = File.GetTXXXDescription(i);
        if (description == TMP3Object::RatingDescription || HasRow(QString(), description)) continue;
        AddRow({description, File.GetTXXXValue(i)});
      }
      break;
    case TATETextKind::WXXX:
      for (int i = 0; i < File.GetWXXXCount(); ++i) {
        const QString description = File.GetWXXXDescription(i);
        if (HasRow(QString(), description)) continue;
        AddRow({description, File.GetWXXXURL(i)});
      }
      break;
  }
}

void TATETextList::Write(TMP3Object& Tag, bool RowsChanged) const {
  if (!RowsChanged) return;
  const int count = DeleteAll() ? 0 : RowCount();
  if (kind_ == TATETextKind::USLT) {
    Tag.ClearLyrics();
    Tag.SetLyricsCount(count);
    for (int i = 0; i < count; ++i) {
      const QStringList row = Row(i);
      Tag.SetLyrics(i, languages_.NameToCode(row[0]), row[1], row[2]);
    }
  } else if (kind_ == TATETextKind::WXXX) {
    Tag.ClearWXXXs();
    Tag.SetWXXXCount(count);
    for (int i = 0; i < count; ++i) {
      const QStringList row = Row(i);
      // The placeholder shown for a link without description is not written as one.
      Tag.SetWXXX(i, row[0] == kNoLinkDescription ? QString() : row[0], row[1]);
    }
  }
}

void TATETextList::WriteComments(TMP3Object& Tag, const TATEDerivedComments& Derived, bool RowsChanged) const {
  auto& frames = Tag.ID3v2Tag->List(QStringLiteral("COMM"));
  const auto removeIf = [&frames](const auto& Test) {
    frames.erase(std::remove_if(frames.begin(), frames.end(),
                                [&Test](const auto& F) { return Test(static_cast<const TCOMMFrame&>(*F)); }),
                 frames.end());
  };
  const auto add = [&Tag](const QString& Language, const QString& Description, const QString& Text) {
    Tag.ID3v2Tag->AddToList(QStringLiteral("COMM"));
    Tag.SetComment(Tag.GetCommentCount() - 1, Language, Description, Text);
  };
  const std::pair<const char*, const std::optional<QString>*> derived[] = {
      {"DBEComment", &Derived.DatabaseComment},      {"MusicMatch_Mood", &Derived.Mood},
      {"MusicMatch_Tempo", &Derived.Tempo},          {"MusicMatch_Situation", &Derived.Situation},
      {"MusicMatch_Preference", &Derived.Preference}, {"MusicMatch_Bio", &Derived.Biography}};
  const auto isDerived = [&](const TCOMMFrame& F) {
    if (F.IsMusicMatch) return true;
    return DatabaseCommentIsField && F.Description == kDatabaseComment;
  };
  if (RowsChanged) {
    removeIf([&isDerived](const TCOMMFrame& F) { return !isDerived(F); });
    if (!DeleteAll())
      for (int i = 0; i < RowCount(); ++i) {
        const QStringList row = Row(i);
        // The placeholder shown for a comment without description is not written as one.
        add(languages_.NameToCode(row[0]), row[1] == kNoDescription ? QString() : row[1], row[2]);
      }
  }
  // Rows are written as they are; a derived comment only with a text, and the database
  // comment not while "Delete all" is checked.
  for (const auto& [description, value] : derived) {
    if (!value->has_value()) continue;
    const QString name = QLatin1String(description);
    removeIf([&name](const TCOMMFrame& F) { return F.Description == name; });
    if (!(*value)->isEmpty() && !(DeleteAll() && name == kDatabaseComment)) add(kDerivedLanguage, name, **value);
  }
}

void TATETextList::WriteUserTexts(TMP3Object& Tag, int RatingIndex, bool RowsChanged, bool RatingChanged) const {
  auto& frames = Tag.ID3v2Tag->List(QStringLiteral("TXXX"));
  const auto removeIf = [&frames](bool Rating) {
    frames.erase(std::remove_if(frames.begin(), frames.end(),
                                [Rating](const auto& F) {
                                  return (static_cast<const TTXXXWXXXFrame&>(*F).Description ==
                                          TMP3Object::RatingDescription) == Rating;
                                }),
                 frames.end());
  };
  if (RowsChanged) {
    removeIf(false);
    if (!DeleteAll())
      for (int i = 0; i < RowCount(); ++i) {
        const QStringList row = Row(i);
        Tag.AddTXXX(row[0], row[1]);
      }
  }
  if (RatingChanged) {
    removeIf(true);
    if (RatingIndex >= 1) Tag.AddTXXX(TMP3Object::RatingDescription, QString::number(RatingIndex));
  }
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
    if (kind_ == TATETextKind::COMM && language.isEmpty()) language = kEnglish;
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
  ListSelectItem();
  emit Modified();
}

void TATETextList::ExecuteWebLinkExecute() {
  const int index = SelectedRow(List);
  if (index >= 0) OpenWebLink(Row(index).value(1));
}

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
