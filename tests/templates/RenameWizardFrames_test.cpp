// The rename wizard's configure, template and field steps, headless by object names.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "support/file_bytes.h"
#include "support/qstring_print.h"
#include "support/scripted_dialogs.h"
#include "support/sound_fixture.h"
#include "templates/RenameWizardConfigureFrameUnit.h"
#include "templates/RenameWizardStepFrames.h"

namespace {

// Drives the wizard's frames on their own, without the dialog around them: a test sets widgets,
// clicks buttons and reads the result from other widgets or from State. Where a test hands a frame
// its NextAction, the frame switches it on or off as its input becomes complete. File choices,
// typed names and questions are answered by ScriptedDialogs from lists filled beforehand. Chain
// reads the folder tree from the first top item down by first children, so it does not see
// siblings and a test must count them apart.
QStringList Chain(QTreeWidget* tree) {
  QStringList names;
  for (QTreeWidgetItem* i = tree->topLevelItem(0); i; i = i->child(0)) names << i->text(0);
  return names;
}

TEST(RenameWizardConfigure, FolderLevelsFormOneChain) {
  TRenameWizardConfigureFrame frame;
  auto* tree = frame.FolderTreeView;
  EXPECT_TRUE(frame.AddLevelButton->isEnabled()) << "an empty tree takes a top level";
  frame.FieldsComboBox->setCurrentText(QStringLiteral("Artist"));
  // With nothing selected the first click makes the top level, which is then selected; the second
  // click therefore adds below it, again as Artist, until the new choice renames it to Album.
  frame.AddLevelButton->click();
  frame.AddLevelButton->click();
  frame.FieldsComboBox->setCurrentText(QStringLiteral("Album"));  // renames the selected level
  EXPECT_EQ(Chain(tree), QStringList({"Artist", "Album"}));
  tree->setCurrentItem(tree->topLevelItem(0));  // has a child already: nothing is added
  EXPECT_EQ(frame.FieldsComboBox->currentText(), QStringLiteral("Artist"));
  frame.AddLevelButton->click();
  EXPECT_EQ(Chain(tree), QStringList({"Artist", "Album"}));
  EXPECT_EQ(tree->topLevelItem(0)->childCount(), 1);
  frame.DeleteLevelButton->click();  // the top level and everything below
  EXPECT_EQ(tree->topLevelItemCount(), 0);
  EXPECT_TRUE(frame.AddLevelButton->isEnabled());
  EXPECT_FALSE(frame.DeleteLevelButton->isEnabled());
  EXPECT_EQ(frame.FieldsComboBox->count(), 45);
}

TEST(RenameWizardConfigure, FieldRowsAreEditedAndPreviewed) {
  TRenameWizardConfigureFrame frame;
  QAction next;
  frame.NextAction = &next;
  // With no title in the file, the preview can show only what the row's empty text gives.
  frame.SetPreviewFile(SoundFixture("tone.mp3"));  // no tags
  frame.FieldsComboBox->setCurrentText(QStringLiteral("Title"));
  frame.AddFieldButton->click();
  EXPECT_EQ(frame.FieldComboBox->currentText(), QStringLiteral("Title"));
  frame.EmptyTextEdit->setText(QStringLiteral("NoTitle"));
  // Qt sends textEdited only for typing, not for setText, so the test sends it itself.
  emit frame.EmptyTextEdit->textEdited(frame.EmptyTextEdit->text());
  EXPECT_EQ(frame.PreviewEdit->text(), QStringLiteral("NoTitle"));
  frame.FieldsComboBox->setCurrentText(QStringLiteral("Artist"));
  frame.AddFieldButton->click();
  frame.PrefixEdit->setText(QStringLiteral(" by "));
  emit frame.PrefixEdit->textEdited(frame.PrefixEdit->text());
  frame.EmptyTextEdit->setText(QStringLiteral("?"));
  // The button gives "?" to both rows, so the text is "? by ?"; the question mark is not allowed
  // in a name and comes out as an underscore.
  frame.EmptyTextAllKZRSpeedButton->click();
  EXPECT_EQ(frame.PreviewEdit->text(), QStringLiteral("_ by _")) << "both rows take the empty text";
  frame.ExcludeCheckBox->setChecked(true);
  // Both fields are empty, and excluding them drops the prefix " by " as well.
  EXPECT_EQ(frame.PreviewEdit->text(), QString());
  frame.ExcludeCheckBox->setChecked(false);
  // The row added last is the selected one, so Artist moves above Title.
  frame.MoveUpButton->click();
  const TRenameTemplate state = frame.State();
  ASSERT_EQ(state.Fields.size(), 2u);
  EXPECT_EQ(state.Fields[0], (TRenameField{QStringLiteral("Artist"), QStringLiteral(" by "), {}, QStringLiteral("?")}));
  // With no row selected the field box falls back to [Undefined] and there is nothing to delete.
  frame.FieldsListView->clearSelection();
  EXPECT_EQ(frame.FieldComboBox->currentText(), QStringLiteral("[Undefined]"));
  EXPECT_FALSE(frame.DeleteFieldButton->isEnabled());

  frame.UseFolderGenCheckBox->setChecked(true);
  EXPECT_FALSE(next.isEnabled()) << "the generator needs a root folder";
  frame.DestinationEdit->setText(QStringLiteral("/music/"));
  EXPECT_TRUE(next.isEnabled());
}

TEST(RenameWizardConfigure, ABadTemplateEmptiesOnlyTheLists) {
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
  TRenameWizardConfigureFrame frame;
  // Fills both lists and the root folder first, so that the failed load has something to empty and
  // something to keep.
  frame.SetFieldNames({QStringLiteral("Artist")});
  frame.FieldsComboBox->setCurrentText(QStringLiteral("Album"));
  frame.AddLevelButton->click();
  frame.DestinationEdit->setText(QStringLiteral("/kept/"));
  const QString bad = dir.path() + QStringLiteral("/bad.xml");
  writeFile(bad, "<template id=\"#another\" name=\"x\"/>");
  dialogs.openNames = {bad};
  frame.LoadButton->click();
  EXPECT_EQ(dialogs.shown, QStringList{"Invalid ID"});
  EXPECT_EQ(frame.FieldsListView->topLevelItemCount(), 0);
  EXPECT_EQ(frame.FolderTreeView->topLevelItemCount(), 0);
  EXPECT_EQ(frame.DestinationEdit->text(), QStringLiteral("/kept/"));
  EXPECT_TRUE(frame.TemplateFile.isEmpty());

  // Fields chosen afresh make a new template: Save asks for its name instead of writing
  // over the file loaded before.
  const QString old = dir.path() + QStringLiteral("/old.xml");
  ASSERT_TRUE(frame.SaveTemplate(old, QStringLiteral("Old")));
  const QByteArray oldBytes = readFileBytes(old);
  frame.SetFieldNames({QStringLiteral("Title")});
  dialogs.inputs = {QStringLiteral("New")};
  // Save builds the path from this folder and the typed name, here New.xml.
  frame.TemplateFolder = dir.path() + u'/';
  frame.SaveButton->click();
  EXPECT_EQ(readFileBytes(old), oldBytes);
  EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/New.xml")));
}

TEST(RenameWizardSteps, FieldChoiceMovesNamesAndTemplatesAreDeletedOnlyOnYes) {
  TRenameWizardSelectFieldsFrame fields;
  QAction next;
  fields.NextAction = &next;
  fields.UpdateButtons();
  EXPECT_FALSE(next.isEnabled());
  EXPECT_EQ(fields.AvailableListBox->count(), 46);
  // Row 3 goes first so that taking it does not shift row 0. After row 0 is taken there is no
  // place higher, and the selection stays at 0.
  for (int row : {3, 0}) {
    fields.AvailableListBox->setCurrentRow(row);
    fields.AddButton->click();
  }
  const QStringList chosen = fields.SelectedFields();
  ASSERT_EQ(chosen.size(), 2);
  EXPECT_TRUE(next.isEnabled());
  EXPECT_EQ(fields.AvailableListBox->currentRow(), 0) << "the list keeps a selection one place higher";
  fields.SelectedListBox->setCurrentRow(1);
  fields.UpButton->click();
  EXPECT_EQ(fields.SelectedFields(), QStringList({chosen[1], chosen[0]}));
  EXPECT_FALSE(fields.UpButton->isEnabled());
  fields.RemoveAllButton->click();
  EXPECT_EQ(fields.AvailableListBox->count(), 46);
  EXPECT_FALSE(next.isEnabled());

  ScriptedDialogs dialogs;
  QTemporaryDir dir;
  TRenameTemplate t;
  t.Name = QStringLiteral("T");
  ASSERT_TRUE(SaveRenameTemplate(dir.path() + QStringLiteral("/t.xml"), t));
  TRenameWizardSelectTemplateFrame templates;
  templates.TemplateFolder = dir.path() + u'/';
  // The list is read from the folder at this call, so the folder must be set first.
  templates.Rescan();
  ASSERT_EQ(templates.TemplatesListBox->count(), 1);
  // One answer for each click: the No must keep the file, the Yes removes it, and both questions
  // are counted in shown.
  dialogs.answers = {platform::MsgButton::No, platform::MsgButton::Yes};
  templates.DeleteTemplateButton->click();
  EXPECT_EQ(templates.TemplatesListBox->count(), 1);
  templates.DeleteTemplateButton->click();
  EXPECT_EQ(templates.TemplatesListBox->count(), 0);
  EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/t.xml")));
  EXPECT_EQ(dialogs.shown.size(), 2);
}

}  // namespace
