// "Configure Columns" over the real settings store: what OK writes, what Cancel leaves,
// and the one column that always stays visible.
#include "mainwindow/SelectColumnsToolBaseFormUnit.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "controls/KZRDragTree.h"
#include "controls/KZRFlatSpinEdit.h"
#include "core/settings_fixture.h"
#include "support/screenshot.h"
#include "support/settings_file.h"
#include "support/event_wait.h"

namespace {

using platform::RegValue;

// The layout lives in subkeys of this key, one per property (Order, Width, Visible, Align), and
// each holds one value per column, named after the column.
const QString kView = TRegVantor::RootKey() + QStringLiteral("\\MP3E\\View\\Normal");

// Gives every test the same stored layout of three columns: Artist and Title visible, Album
// hidden. The order numbers 0, 1, 3 leave a gap on purpose of the test data, and no Align value is
// written, so the tests also cover a column without one.
class SelectColumns : public SettingsTree {
 protected:
  void SetUp() override {
    SettingsTree::SetUp();
    store = std::make_unique<TRegVantor>();
    for (const auto& [name, order, width, visible] :
         {std::tuple{"Artist", 0, 100, 1}, std::tuple{"Title", 1, 150, 1}, std::tuple{"Album", 3, 80, 0}}) {
      ASSERT_TRUE(reg.setValue(kView + "\\Order", name, RegValue::dword(order)));
      ASSERT_TRUE(reg.setValue(kView + "\\Width", name, RegValue::dword(width)));
      ASSERT_TRUE(reg.setValue(kView + "\\Visible", name, RegValue::dword(visible)));
    }
  }

  // The store and the key must be set before show, because that is when the layout is read. The
  // form uses the fixture's store through a plain pointer, so it must not outlive the fixture.
  std::unique_ptr<TSelectColumnsToolBaseForm> Open() {
    auto form = std::make_unique<TSelectColumnsToolBaseForm>();
    form->SetStore(store.get());
    form->SetLayoutKey(kView);
    form->show();  // the chooser loads the layout when it is first shown
    return form;
  }

  // Makes one row both the selection and the current item; the old selection is cleared first so
  // that the editors have a single row to work on.
  static void Select(TSelectColumnsToolBaseForm& form, int row) {
    form.KZRDragTree1->clearSelection();
    form.KZRDragTree1->setCurrentItem(form.KZRDragTree1->topLevelItem(row));
  }

  std::unique_ptr<TRegVantor> store;
};

TEST_F(SelectColumns, ShowsOneRowPerStoredColumnInOrder) {
  auto form = Open();
  EXPECT_EQ(form->windowTitle(), "Configure Columns");
  TKZRDragTree* tree = form->KZRDragTree1;
  ASSERT_EQ(tree->topLevelItemCount(), 3);
  EXPECT_EQ(tree->GetItemName(0), "Artist");
  EXPECT_EQ(tree->GetItemName(1), "Title");
  EXPECT_EQ(tree->GetItemName(2), "Album");
  // Album was stored with Visible 0: a hidden column still gets a row, just unchecked, so the user
  // can bring it back.
  EXPECT_FALSE(tree->IsItemChecked(2));
  EXPECT_EQ(tree->headerItem()->text(TKZRDragTree::colAlign), "Align");
  // With no row selected there is nothing for the editors to change, so they stay disabled until
  // Select is called below.
  EXPECT_FALSE(form->WidthSpin->isEnabled());
  EXPECT_FALSE(form->AlignComboBox->isEnabled());

  Select(*form, 1);
  EXPECT_TRUE(form->WidthSpin->isEnabled());
  EXPECT_EQ(form->WidthSpin->text(), "150");
  // SetUp stores no alignment for Title, so this is the default for a missing value.
  EXPECT_EQ(form->AlignComboBox->currentText(), "Left");
}

TEST_F(SelectColumns, WidthAndAlignmentAreStoredByOKOnly) {
  {
    // The inner scope destroys the cancelled form before the second one opens, so the second
    // starts from the store and not from leftover edits.
    auto form = Open();
    Select(*form, 1);
    form->WidthSpin->SetValue(120);
    form->AlignComboBox->setCurrentIndex(2);
    EXPECT_EQ(form->KZRDragTree1->topLevelItem(1)->text(TKZRDragTree::colWidth), "120");
    // Taken after the edits and before the Cancel click, so the comparison covers the click
    // itself. An edit written too early would show in the check of the stored width, which must
    // still be 150.
    const QByteArray before = SettingsFileBytes();
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    EXPECT_EQ(SettingsFileBytes(), before);
  }
  EXPECT_EQ(StoredSetting(kView + "\\Width", "Title"), RegValue::dword(150));

  auto form = Open();
  Select(*form, 1);
  form->WidthSpin->SetValue(120);
  form->AlignComboBox->setCurrentIndex(2);
  QTest::mouseClick(form->OKButton, Qt::LeftButton);
  EXPECT_EQ(form->result(), QDialog::Accepted);
  EXPECT_EQ(StoredSetting(kView + "\\Width", "Title"), RegValue::dword(120));
  // The alignment is stored as the index in the combo box: index 2 is stored as 2 and shown as
  // "Right" when the dialog opens again.
  EXPECT_EQ(StoredSetting(kView + "\\Align", "Title"), RegValue::dword(2));
  // A column that was not edited keeps its stored width.
  EXPECT_EQ(StoredSetting(kView + "\\Width", "Artist"), RegValue::dword(100));

  // Opened again, the dialog shows what the first OK saved.
  auto again = Open();
  EXPECT_EQ(again->KZRDragTree1->topLevelItem(1)->text(TKZRDragTree::colWidth), "120");
  EXPECT_EQ(again->KZRDragTree1->topLevelItem(1)->text(TKZRDragTree::colAlign), "Right");
}

TEST_F(SelectColumns, AtLeastOneColumnStaysVisible) {
  auto form = Open();
  TKZRDragTree* tree = form->KZRDragTree1;
  // Clearing all the rows would leave no visible column, so the first row stays checked and the
  // message appears exactly once, not once per row.
  QTest::mouseClick(form->Button3, Qt::LeftButton);  // None
  ASSERT_EQ(dialogs.shown, QStringList{TSelectColumnsToolBaseForm::AtLeastOneColumnText()});
  EXPECT_TRUE(tree->IsItemChecked(0));
  EXPECT_FALSE(tree->IsItemChecked(1));

  // Unchecking the last checked column brings the first back, with the same message.
  dialogs.shown.clear();
  QTest::mouseClick(form->Button1, Qt::LeftButton);  // All
  EXPECT_TRUE(tree->IsItemChecked(2));
  // Rows 2 and 1 are unchecked while row 0 is still checked, so no message is due yet. Row 0 is
  // then the last one, and unchecking it triggers the rule.
  for (int row : {2, 1}) tree->topLevelItem(row)->setCheckState(TKZRDragTree::colCheck, Qt::Unchecked);
  EXPECT_TRUE(dialogs.shown.isEmpty());
  tree->topLevelItem(0)->setCheckState(TKZRDragTree::colCheck, Qt::Unchecked);
  EXPECT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(tree->IsItemChecked(0));

  form->OKButton->click();
  // At this point Artist alone is checked, so OK must store 1 for it and 0 for Title.
  EXPECT_EQ(StoredSetting(kView + "\\Visible", "Artist"), RegValue::dword(1));
  EXPECT_EQ(StoredSetting(kView + "\\Visible", "Title"), RegValue::dword(0));
}

TEST_F(SelectColumns, MovedUpColumnIsSavedBeforeTheOther) {
  auto form = Open();
  Select(*form, 1);
  QTest::mouseClick(form->Button4, Qt::LeftButton);  // Move Up
  EXPECT_EQ(form->KZRDragTree1->GetItemName(0), "Title");
  QTest::mouseClick(form->Button4, Qt::LeftButton);  // already first: stays
  EXPECT_EQ(form->KZRDragTree1->GetItemName(0), "Title");
  form->OKButton->click();
  const auto title = StoredSetting(kView + "\\Order", "Title");
  const auto artist = StoredSetting(kView + "\\Order", "Artist");
  // Both values are optional and are dereferenced below, so the test stops here if either is
  // missing.
  ASSERT_TRUE(title && artist);
  // The relation is compared rather than exact numbers, since it is what decides the column order
  // and stored numbers may have gaps.
  EXPECT_LT(title->toDWord(), artist->toDWord());
}

}  // namespace

namespace {

// The dialog laid out: the chooser and its buttons inside the window. Its picture is saved
// for a look.
TEST_F(SelectColumns, ControlsLieInsideTheWindow) {
  auto form = Open();
  // Sizes and positions are final only once the window is exposed, so the geometry checks have to
  // wait for it.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), kEventCeilingMs));
  for (QWidget* w : std::initializer_list<QWidget*>{form->KZRDragTree1, form->WidthSpin, form->AlignComboBox, form->Button1,
                                                    form->Button3, form->Button4, form->Button5, form->OKButton, form->Button2}) {
    EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    // The controls may sit inside nested containers, so each one's top left corner is first mapped
    // to the form's coordinates; the whole rectangle must then fit, not just the corner.
    EXPECT_TRUE(form->rect().contains(QRect(w->mapTo(form.get(), QPoint(0, 0)), w->size()))) << w->objectName().toStdString();
  }
  Select(*form, 1);
  EXPECT_TRUE(SaveScreenshot(form.get(), QStringLiteral("configure_columns")));
}

}  // namespace
