// The library and volume dialogs: when OK is offered, what it stores, and names that must
// stay data, checked with python's sqlite3.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <QToolButton>
#include <QTreeWidget>

#include "dbe_fixture.h"
#include "library/AliasPropertiesToolBaseFormUnit.h"
#include "library/CollectionPropertiesToolBaseFormUnit.h"
#include "library/NewAliasBaseFormUnit.h"
#include "library/NewCollectionToolBaseFormUnit.h"
#include "library/NewVolumeFormUnit.h"
#include "library/SelectAliasToolBaseFormUnit.h"
#include "library/SelectCollectionToolBaseFormUnit.h"
#include "support/scripted_dialogs.h"
#include "tags/DateClass.h"

namespace {

// Builds on SmallLibrary, whose audio-file library L (id files) holds the volumes V and W (ids v
// and w), beside a CD library CDs (id cds). The tests go through module and compare with what the
// Peer helpers read back.
class LibraryDialogs : public SmallLibrary {
 protected:
  void SetUp() override {
    SmallLibrary::SetUp();
    // Adds a third volume to L, so an existing name beyond ASCII is there for the case-blind
    // comparison; tests that count L's volumes expect 3 because of it.
    module->AddVolume(files, QString::fromUtf8("é€"), 0);
    // Taken once the fixture's own data is in place, so TearDown compares the schema before and
    // after the test body alone.
    schemaBefore = Peer("schema");
  }
  void TearDown() override {
    // Must run before the base class tears down, while the library can still be read.
    EXPECT_EQ(Peer("schema"), schemaBefore) << "the schema changed";
    SmallLibrary::TearDown();
  }
  // Names typed into a new-volume box and whether OK is offered: empty, blank and existing
  // names (compared as the database does: case-blind, also beyond ASCII) are not.
  struct NameRule {
    QString name;
    bool ok;
  };
  // The fixed rows come first, then one accepted row per hostile text. É€ is refused because SetUp
  // stored é€, which differs from it in case alone.
  static std::vector<NameRule> VolumeNameRules() {
    std::vector<NameRule> rules{
        {"", false}, {"   ", false}, {"V", false}, {"v", false}, {QString::fromUtf8("É€"), false}, {"V2", true}};
    // SetUp has already stored this text as a volume, so it would be refused here as a duplicate.
    for (const QString& hostile : HostileTexts())
      if (hostile != QString::fromUtf8("é€")) rules.push_back({hostile, true});
    return rules;
  }
};

}  // namespace

// Accepted names are really created, so later rows run against a library that grows with each one;
// a name occurring twice among the accepted rows would fail the second time.
TEST_F(LibraryDialogs, NewVolumeOffersOKOnlyForANewNameAndCreatesExactlyIt) {
  for (const NameRule& r : VolumeNameRules()) {
    // A new dialog for each row starts with an empty name, which is why OK must be off before
    // anything is typed.
    TNewVolumeForm dialog(nullptr, module.get(), files);
    EXPECT_EQ(dialog.windowTitle(), "New Volume");
    auto* box = dialog.findChild<QComboBox*>("VolumeComboBox");
    auto* ok = dialog.findChild<QPushButton*>("OKButton");
    EXPECT_FALSE(ok->isEnabled());
    box->setEditText(r.name);
    EXPECT_EQ(ok->isEnabled(), r.ok) << r.name.toStdString();
    if (!r.ok) continue;
    ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The newest volume is expected at the end of the list, and the name must come back character
    // for character.
    EXPECT_EQ(PeerNames("volumes", files).last(), r.name);
  }
  // Read after the loop, so the volumes created above belong to the expected state.
  const QStringList before = PeerNames("volumes", files);
  {
    TNewVolumeForm dialog(nullptr, module.get(), files);
    // The name is a valid new one, so it is the closing, not a refused name, that must keep the
    // volume from being created.
    dialog.findChild<QComboBox*>("VolumeComboBox")->setEditText("Closed");
    dialog.close();
  }
  EXPECT_EQ(PeerNames("volumes", files), before) << "closing creates nothing";
}

// A library that cannot be written (the connection made read-only, as a read-only file
// is): every dialog that writes says so with the database's reason and stays open; nothing
// is thrown into the event loop and nothing is stored.
TEST_F(LibraryDialogs, WritesToALibraryThatCannotBeWrittenAreReportedNotThrown) {
  // Records the text of the messages in the order they appear, which the checks at the end rely
  // on.
  ScriptedDialogs dialogs;
  // Both lists are read before the refused writes and serve as the expected state afterwards.
  const QStringList volumes = PeerNames("volumes", files);
  const QStringList libraries = PeerNames("libraries");
  // SQLite then refuses writes on this connection but still answers reads, so the dialogs can fill
  // their fields and fail only when OK stores something.
  module->Database().execute("PRAGMA query_only = ON");
  {
    TNewVolumeForm dialog(nullptr, module.get(), files);
    dialog.findChild<QComboBox*>("VolumeComboBox")->setEditText("Refused");
    // The click runs the dialog's handler before it returns, so an exception leaving the handler
    // would surface here.
    EXPECT_NO_THROW(dialog.findChild<QPushButton*>("OKButton")->click());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
  }
  {
    TCollectionPropertiesToolBaseForm dialog(nullptr, module.get(), files);
    dialog.findChild<QLineEdit*>("CollectionNameEdit")->setText("Refused");
    EXPECT_NO_THROW(dialog.findChild<QPushButton*>("OKButton")->click());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
  }
  {
    TAliasPropertiesToolBaseForm dialog(nullptr, module.get(), v);
    dialog.findChild<QLineEdit*>("AliasNameEdit")->setText("Refused");
    EXPECT_NO_THROW(dialog.findChild<QPushButton*>("OKButton")->click());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
  }
  // Switched back before the first ASSERT, which would leave the test at once on failure and skip
  // this line.
  module->Database().execute("PRAGMA query_only = OFF");
  // An ASSERT, because the loop below indexes the first three messages.
  ASSERT_EQ(dialogs.shown.size(), 3) << dialogs.shown.join("\n").toStdString();
  // In the order in which the three dialogs above were used.
  const char* what[] = {"The new volume", "The library's new name", "The volume's properties"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(dialogs.shown[i].startsWith(QString::fromLatin1(what[i]) + " could not be saved in the library"))
        << dialogs.shown[i].toStdString();
    EXPECT_TRUE(dialogs.shown[i].contains("read-only")) << dialogs.shown[i].toStdString();
  }
  EXPECT_EQ(PeerNames("volumes", files), volumes);
  EXPECT_EQ(PeerNames("libraries"), libraries);
}

// Nothing is clicked here, so no row changes the library for the next one.
TEST_F(LibraryDialogs, ChooserNewVolumeOffersOKByTheSameRules) {
  for (const NameRule& r : VolumeNameRules()) {
    TNewAliasBaseForm dialog(nullptr, module.get(), files);
    EXPECT_EQ(dialog.windowTitle(), "Create New Volume");
    dialog.findChild<QComboBox*>("NameComboBox")->setEditText(r.name);
    EXPECT_EQ(dialog.findChild<QPushButton*>("OKButton")->isEnabled(), r.ok) << r.name.toStdString();
  }
}

// A name is taken only within its own type: "l" clashes with the audio-file library L but is free
// as a CD library, and "cds" is the other way round. Type 1 is audio CD, 0 is audio files.
TEST_F(LibraryDialogs, NewLibraryComparesNamesWithinTheChosenType) {
  TNewCollectionToolBaseForm dialog(nullptr, module.get());
  auto* box = dialog.findChild<QComboBox*>("CollectionComboBox");
  auto* ok = dialog.findChild<QPushButton*>("OKButton");
  auto* cd = dialog.findChild<QRadioButton*>("AudioCDRadioButton");
  auto* audioFiles = dialog.findChild<QRadioButton*>("AudioFilesRadioButton");
  EXPECT_TRUE(audioFiles->isChecked());
  EXPECT_FALSE(ok->isEnabled());
  const struct {
    QString name;
    bool cdType, ok;
  } rows[] = {
      {"l", false, false}, {"l", true, true}, {"cds", true, false},     {"cds", false, true},
      {" ", false, false}, {"", true, false}, {"O'Brien", false, true},
  };
  // The type is chosen before the name is set, so the state of OK is read when both belong to this
  // row. The dialog is shared, so the previous row's name is still in the box while the type
  // changes.
  for (const auto& r : rows) {
    (r.cdType ? cd : audioFiles)->click();
    box->setEditText(r.name);
    EXPECT_EQ(ok->isEnabled(), r.ok) << r.name.toStdString() << (r.cdType ? " CD" : " files");
    EXPECT_EQ(dialog.GetCollectionType(), r.cdType ? 1 : 0);
  }
  cd->click();
  // With the CD type chosen the box lists the existing CD libraries, of which there is one.
  EXPECT_EQ(box->count(), 1);
  EXPECT_EQ(box->itemText(0), "CDs");
}

// The first block covers refused names, the loop accepted ones. The library is addressed by its id
// throughout, so it is still found after its name has changed.
TEST_F(LibraryDialogs, LibraryPropertiesRenameThroughTheLibraryCheck) {
  ScriptedDialogs dialogs;
  {
    TCollectionPropertiesToolBaseForm dialog(nullptr, module.get(), files);
    EXPECT_EQ(dialog.findChild<QLabel*>("ToolNameLabel")->text(), "Properties for L");
    EXPECT_EQ(dialog.findChild<QLabel*>("NumAliasesLabel")->text(), "3");
    // The volume added in SetUp has no items, so V and W make up the total.
    EXPECT_EQ(dialog.findChild<QLabel*>("NumItemsLabel")->text(), QString::number(PeerCount(v) + PeerCount(w)));
    auto* edit = dialog.findChild<QLineEdit*>("CollectionNameEdit");
    auto* ok = dialog.findChild<QPushButton*>("OKButton");
    edit->setText("  ");
    EXPECT_FALSE(ok->isEnabled());
    // Differs from CDs in case alone. L holds audio files and CDs is a CD library, yet the rename
    // is refused; the check for a new library, in contrast, compares within one type.
    edit->setText("cds");
    ok->click();
    EXPECT_EQ(dialogs.shown.value(0), "Cannot rename the Library.\rThe Library already exists.");
    // The refusal leaves the dialog open and both stored names as they were.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(PeerNames("libraries"), (QStringList{"L", "CDs"}));
  }
  // Each round renames the same library again, so it starts from the previous hostile name and the
  // renamed library stays first in the list.
  for (const QString& name : HostileTexts()) {
    TCollectionPropertiesToolBaseForm dialog(nullptr, module.get(), files);
    dialog.findChild<QLineEdit*>("CollectionNameEdit")->setText(name);
    dialog.findChild<QPushButton*>("OKButton")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(PeerNames("libraries").first(), name);
  }
}

TEST_F(LibraryDialogs, AnEmptyVolumeShowsItsCreationDateAndNoItems) {
  ScriptedDialogs dialogs;
  // The last argument is the volume's icon index; 2 is shown below as "Zip Disc".
  const qint64 empty = module->AddVolume(files, "Empty", 2);
  {
    TAliasPropertiesToolBaseForm dialog(nullptr, module.get(), empty);
    EXPECT_EQ(dialog.findChild<QLabel*>("ToolNameLabel")->text(), "Properties for Empty");
    EXPECT_EQ(dialog.findChild<QLabel*>("NumItemsLabel")->text(), "0");
    EXPECT_EQ(dialog.findChild<QLabel*>("CreatedLabel")->text(),
              TDateClass::System().DateIntToText(TDateClass::GetTodayInt()));
    // Without this check the comparison above would also pass if both sides were empty.
    EXPECT_FALSE(dialog.findChild<QLabel*>("CreatedLabel")->text().isEmpty());
    EXPECT_EQ(dialog.findChild<QLabel*>("SynchronizedLabel")->text(), "Never");
    EXPECT_EQ(dialog.findChild<QComboBox*>("IconComboBox")->currentText(), "Zip Disc");
    auto* edit = dialog.findChild<QLineEdit*>("AliasNameEdit");
    edit->clear();
    EXPECT_FALSE(dialog.findChild<QPushButton*>("OKButton")->isEnabled());
    // V exists in the same library and is compared case-blind. A non-empty name keeps OK enabled,
    // so the duplicate is found only on the click and is answered with a message.
    edit->setText("v");
    dialog.findChild<QPushButton*>("OKButton")->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted) << "another volume has that name";
    EXPECT_EQ(dialogs.shown.size(), 1);
  }
  {
    // The second block changes name and icon together; a single OK has to store both.
    TAliasPropertiesToolBaseForm dialog(nullptr, module.get(), v);
    EXPECT_EQ(dialog.findChild<QLabel*>("NumItemsLabel")->text(), QString::number(PeerCount(v)));
    dialog.findChild<QLineEdit*>("AliasNameEdit")->setText(HostileTexts()[1]);
    dialog.findChild<QComboBox*>("IconComboBox")->setCurrentIndex(1);
    dialog.findChild<QPushButton*>("OKButton")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  // V was the first volume and keeps its place under the new name.
  EXPECT_EQ(PeerNames("volumes", files).first(), HostileTexts()[1]);
  EXPECT_EQ(module->Database().scalar("SELECT IconIndex FROM tblAliases WHERE alias_id = ?", {v}).toInt(), 1);
}

TEST_F(LibraryDialogs, LibraryChooserSelectsByNameAndCreatesOnlyNewLibraries) {
  ScriptedDialogs dialogs;
  {
    TSelectCollectionToolBaseForm dialog(nullptr, module.get(), settings.get());
    // Lists the libraries of type 1, audio CDs, and selects the one named, whatever its case. L is
    // of type 0 and must not appear, hence the single item.
    dialog.FillLibraries(1, "cds");
    auto* list = dialog.findChild<QTreeWidget*>("CollectionListView");
    EXPECT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(dialog.SelectedLibraryID(), cds);
    EXPECT_EQ(dialog.findChild<QLabel*>("SelectedLabel")->text(), "CDs");
    EXPECT_TRUE(dialog.findChild<QPushButton*>("OKButton")->isEnabled());
    // With nothing selected there is no library to answer with, so OK goes off and the label says
    // so.
    list->clearSelection();
    EXPECT_FALSE(dialog.findChild<QPushButton*>("OKButton")->isEnabled());
    EXPECT_EQ(dialog.findChild<QLabel*>("SelectedLabel")->text(), "No library selected");
    // The scripted answer to the name prompt that the button opens. "CDS" equals CDs apart from
    // case, so a message appears and nothing is added.
    dialogs.inputs = {"CDS"};
    dialog.findChild<QToolButton*>("CreateLibraryButton")->click();
    EXPECT_TRUE(dialogs.shown.contains("The Library already exists.\r\nPlease choose another name."));
    // The apostrophe would end a quoted SQL text, so the name must reach the database as data. The
    // new library joins the list and becomes the selected one.
    dialogs.inputs = {"O'Brien"};
    dialog.findChild<QToolButton*>("CreateLibraryButton")->click();
    EXPECT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(dialog.findChild<QLabel*>("SelectedLabel")->text(), "O'Brien");
  }
  // Checked once the dialog is gone: the new library is remembered as the last one used.
  EXPECT_EQ(settings->GetMP3ELastCollectionUsed(), "O'Brien");
  EXPECT_EQ(PeerNames("libraries").last(), "O'Brien");
}

TEST_F(LibraryDialogs, VolumeChooserPreselectsAndOffersOKOnlyOnAVolume) {
  ScriptedDialogs dialogs;
  // Volume and library are given by name, and the tree must open with that volume selected.
  TSelectAliasToolBaseForm dialog(nullptr, "W", "L", module.get(), nullptr);
  auto* tree = dialog.findChild<QTreeWidget*>("AliasTree");
  auto* ok = dialog.findChild<QPushButton*>("OKButton");
  EXPECT_EQ(tree->topLevelItemCount(), 1) << "audio-file libraries only";
  EXPECT_EQ(dialog.findChild<QLabel*>("SelectedLabel")->text(), "Add items to: Library \"L\", Volume \"W\"");
  EXPECT_TRUE(ok->isEnabled());
  EXPECT_EQ(dialog.ChosenVolumeName(), "W");
  // A top-level item is a library. It is no valid answer, so OK goes off, but it is enough to
  // create a volume in, so that button stays enabled.
  tree->setCurrentItem(tree->topLevelItem(0));
  EXPECT_FALSE(ok->isEnabled());
  EXPECT_TRUE(dialog.findChild<QToolButton*>("NewVolumeButton")->isEnabled());
  EXPECT_EQ(dialog.findChild<QLabel*>("SelectedLabel")->text(),
            "Add items to: Library \"L\", Volume no Volume selected");
  // Children of a library item are its volumes, so there is now something to delete.
  tree->setCurrentItem(tree->topLevelItem(0)->child(0));
  const int volumes = tree->topLevelItem(0)->childCount();
  // Answers the delete question with No, after which both the tree and the database must still
  // hold the same number of volumes.
  dialogs.answers = {platform::MsgButton::No};
  dialog.findChild<QToolButton*>("DeleteButton")->click();
  EXPECT_EQ(tree->topLevelItem(0)->childCount(), volumes);
  EXPECT_EQ(PeerNames("volumes", files).size(), volumes);
}

TEST_F(LibraryDialogs, VolumeChooserCreatesAVolumeAndChangesItsType) {
  // Set before the chooser opens, since the new-volume box proposes this name.
  settings->SetDBEALWLastName("V");
  TSelectAliasToolBaseForm dialog(nullptr, QString(), "L", module.get(), nullptr);
  auto* tree = dialog.findChild<QTreeWidget*>("AliasTree");
  // With no volume given, the library's own item is the current one, and that is where the new
  // volume will go.
  ASSERT_EQ(tree->currentItem(), tree->topLevelItem(0));
  // The chooser as the user has it: shown and active when its button is clicked.
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  bool offered = false;
  // The click further down does not return until the new-volume box is closed, so the work on the
  // box is queued first and runs while it is open. The captured locals outlive the call.
  QTimer::singleShot(0, [&] {
    TNewAliasBaseForm* add = TNewAliasBaseForm::Instance;
    ASSERT_NE(add, nullptr);
    // A check that fails still closes the box, so that the test goes on.
    struct CloseAtEnd {
      QDialog* box;
      // Also runs when a failed ASSERT leaves the lambda early; without it the box would stay open
      // and the click would not return. After a successful OK the box is no longer visible and is
      // not rejected.
      ~CloseAtEnd() {
        if (box->isVisible()) box->reject();
      }
    } closeAtEnd{add};
    auto* name = add->findChild<QComboBox*>("NameComboBox");
    EXPECT_EQ(name->currentText(), "V") << "the last name is proposed";
    EXPECT_FALSE(add->findChild<QPushButton*>("OKButton")->isEnabled()) << "V exists";
    // The name has the window's focus, where the keyboard's keys go: what is typed at once
    // replaces the name proposed.
    QWidget* focused = add->focusWidget();
    ASSERT_EQ(focused, name) << (focused ? focused->objectName().toStdString() : "nothing has the focus");
    // The result is "%_" and not "V%_" only if the proposed name is selected when the box opens.
    // Both characters are wildcards of SQL's LIKE and must be stored as ordinary text.
    QTest::keyClicks(focused, "%_");
    EXPECT_EQ(name->currentText(), "%_");
    add->findChild<QComboBox*>("IconComboBox")->setCurrentIndex(2);
    // Read before the click closes the box and checked outside the lambda, where it also shows
    // that the lambda got this far.
    offered = add->findChild<QPushButton*>("OKButton")->isEnabled();
    add->findChild<QPushButton*>("OKButton")->click();
  });
  dialog.findChild<QToolButton*>("NewVolumeButton")->click();
  ASSERT_TRUE(offered);
  EXPECT_EQ(settings->GetDBEALWLastName(), "%_");
  EXPECT_EQ(dialog.ChosenVolumeName(), "%_");
  const qint64 created = module->GetVolumeID(files, "%_");
  EXPECT_EQ(module->Database().scalar("SELECT IconIndex FROM tblAliases WHERE alias_id = ?", {created}).toInt(), 2);
  // Overwrites the icon index 2 chosen in the box with 1; the name must not change with it.
  dialog.ChangeVolumeType(1);
  EXPECT_EQ(module->Database().scalar("SELECT IconIndex FROM tblAliases WHERE alias_id = ?", {created}).toInt(), 1);
  EXPECT_EQ(PeerNames("volumes", files).last(), "%_");
}

// ChooseVolume gets library and volume ids by reference and changes them on OK alone. In the third
// row W is picked but cancelled, so v comes back.
TEST_F(LibraryDialogs, VolumeChooserAsTheAssistantsTargetChooserAnswersIds) {
  // Preset volume, the volume the user picks (empty: keep the preset), OK or Cancel.
  const struct {
    qint64 preset;
    QString pick;
    bool accept;
    qint64 result;
  } rows[] = {{w, "", true, w}, {v, "W", true, w}, {v, "W", false, v}};
  for (const auto& r : rows) {
    // Queued before ChooseVolume, which returns only after the dialog is closed, so this runs
    // while the dialog is open.
    QTimer::singleShot(0, [&] {
      TSelectAliasToolBaseForm* dialog = TSelectAliasToolBaseForm::Instance;
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->ChosenVolumeID(), r.preset) << "the current target is preselected";
      // Volumes lie below the library items, so the search for the name has to be recursive.
      auto* tree = dialog->findChild<QTreeWidget*>("AliasTree");
      if (!r.pick.isEmpty())
        tree->setCurrentItem(tree->findItems(r.pick, Qt::MatchExactly | Qt::MatchRecursive).value(0));
      dialog->findChild<QPushButton*>(r.accept ? "OKButton" : "CancelButton")->click();
    });
    qint64 library = files, volume = r.preset;
    EXPECT_EQ(TSelectAliasToolBaseForm::ChooseVolume(nullptr, module.get(), library, volume), r.accept);
    EXPECT_EQ(library, files);
    EXPECT_EQ(volume, r.result);
  }
}

TEST_F(LibraryDialogs, Screenshots) {
  // Holds functions rather than dialogs, so each dialog is built at its turn and destroyed before
  // the next one opens.
  const std::vector<std::pair<QString, std::function<std::unique_ptr<QDialog>()>>> dialogs = {
      {"new_library", [&] { return std::make_unique<TNewCollectionToolBaseForm>(nullptr, module.get()); }},
      {"select_library",
       [&] {
         auto d = std::make_unique<TSelectCollectionToolBaseForm>(nullptr, module.get(), nullptr);
         // This chooser is filled by a separate call, so the picture would show an empty list
         // without it.
         d->FillLibraries(0, "L");
         return d;
       }},
      {"new_volume", [&] { return std::make_unique<TNewVolumeForm>(nullptr, module.get(), files); }},
      {"create_new_volume", [&] { return std::make_unique<TNewAliasBaseForm>(nullptr, module.get(), files); }},
      {"select_library_volume",
       [&] { return std::make_unique<TSelectAliasToolBaseForm>(nullptr, "W", "L", module.get(), nullptr); }},
      {"library_properties",
       [&] { return std::make_unique<TCollectionPropertiesToolBaseForm>(nullptr, module.get(), files); }},
      {"volume_properties", [&] { return std::make_unique<TAliasPropertiesToolBaseForm>(nullptr, module.get(), v); }},
  };
  for (const auto& [name, make] : dialogs) {
    std::unique_ptr<QDialog> dialog = make();
    dialog->show();
    SaveShot(dialog.get(), name);
  }
}
