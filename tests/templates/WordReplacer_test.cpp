// The word replacer settings dialog, driven by its controls' names against a real standard
// database, settings store and filename-to-tag settings file.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "core/RegVantor.h"
#include "core/standard_database_fixture.h"
#include "explorer/WordPropsToolBaseFormUnit.h"
#include "templates/WordReplacerToolBaseFormUnit.h"
#include "platform/database.h"
#include "support/file_bytes.h"
#include "support/qstring_print.h"
#include "support/scripted_dialogs.h"
#include "templates/FilenameToTagSubUnit.h"

namespace {

// Each test gets its own sandbox and a running data module. A test queues the answers to file and
// text prompts, opens the dialog with open(), triggers its actions, and then checks the list
// widgets, the word table through stored(), the settings or the written file.
class WordReplacer : public StandardDatabase {
 protected:
  // Answers must be pushed before the action that asks for them, because the prompt is answered
  // while trigger() or click() is still running.
  ScriptedDialogs dialogs;
  std::unique_ptr<TStandardDatabaseDataModule> module;
  QString templates;

  void SetUp() override {
    StandardDatabase::SetUp();
    templates = sandbox.path() + "/fn2t/";
    ASSERT_TRUE(reg.setValue(Key("Wizards\\FN2T"), "Template Path", platform::RegValue::string(templates)));
    module = Start();
  }
  void TearDown() override {
    // Released here because a member would otherwise live until after the base TearDown had
    // finished.
    module.reset();
    StandardDatabase::TearDown();
  }

  // The dialog receives a raw pointer to the module, so it must be gone before TearDown; the tests
  // keep it in a local variable.
  std::unique_ptr<TWordReplacerToolBaseForm> open() {
    auto tool = TToolBaseForm::CreateTool<TWordReplacerToolBaseForm>(nullptr, module.get(), nullptr);
    tool->LoadSettings();
    return tool;
  }

  // Adds a pair on the word page through the Word Properties dialog.
  static void addPair(TWordReplacerToolBaseForm& tool, const QString& original, const QString& replacement) {
    // The add action works on the page shown, so the word page has to be in front first.
    tool.PageControl1->setCurrentIndex(0);
    // Stands in for the modal loop and returns the result a user's click would give. The lambda
    // holds the arguments by reference and stays installed after addPair returns, so a later
    // action that opens this dialog needs its own RunModal first.
    tool.RunModal = [&](QDialog& d) {
      auto& props = dynamic_cast<TWordPropsToolBaseForm&>(d);
      props.OriginalEdit->setText(original);
      EXPECT_FALSE(props.OKButton->isEnabled());
      props.ReplaceEdit->setText(replacement);
      EXPECT_TRUE(props.OKButton->isEnabled());
      return int(QDialog::Accepted);
    };
    tool.actAdd->trigger();
  }

  // Reads the table directly, so a check sees what was saved and not what a widget still shows.
  QList<TWordPair> stored() {
    QList<TWordPair> pairs;
    TWordReplacerLogic::LoadWords(*module, pairs);
    return pairs;
  }
};

// Values that careless handling would change: apostrophes inside SQL text, an e with a separate
// combining accent that normalising would merge into one character, and letters outside Latin-1.
const QList<TWordPair> kPairs{{"rock'n'roll", "Rock'n'Roll"},
                              {"o'brien", "O'Brien"},
                              {"cafe\u0301 \u00fcber \u20ac", "\u30ab\u30d5\u30a7 \u0141\u00f3d\u017a"}};

TEST_F(WordReplacer, WordListsExportAndImportUnchanged) {
  auto tool = open();
  tool->WordListView->clear();
  for (const TWordPair& p : kPairs) addPair(*tool, p.first, p.second);
  const QString file = sandbox.path() + "/words.txt";
  dialogs.saveNames.push_back(file);
  tool->actExportWordList->trigger();
  // Plain UTF-8 text, pairs in alternating lines.
  QByteArray expected;
  // The first pair becomes "rock'n'roll\nRock'n'Roll\n". Comparing bytes also rules out a byte
  // order mark or carriage returns.
  for (const TWordPair& p : kPairs) expected += p.first.toUtf8() + "\n" + p.second.toUtf8() + "\n";
  EXPECT_EQ(readFileBytes(file), expected);

  tool->WordListView->clear();
  tool->ChooseImportFile = [&] { return file; };
  tool->actImportWordList->trigger();
  EXPECT_EQ(TWordReplacerToolBaseForm::Pairs(*tool->WordListView), kPairs);

  // An odd last line is no pair; existing rows stay; Windows line ends read the same.
  const QString odd = sandbox.path() + "/odd.txt";
  writeFile(odd, "one\r\nOne\r\ntwo\r\nTwo\r\nthree");
  tool->ChooseImportFile = [&] { return odd; };
  tool->actImportWordList->trigger();
  // Three rows from the first import and two new ones after them, in file order.
  const QList<TWordPair> complete = kPairs + QList<TWordPair>{{"one", "One"}, {"two", "Two"}};
  EXPECT_EQ(TWordReplacerToolBaseForm::Pairs(*tool->WordListView), complete);
}

// Word lists the fuzzer found changing on the way out and back in: a value ending in a
// carriage return (a file with CR CR LF line ends) and a first value that begins with the
// byte order mark's character. Exported and imported again, the pairs are the same.
TEST_F(WordReplacer, WordListsComeBackExactlyAfterExport) {
  for (const char* name : {"trailing-cr.txt", "double-bom.txt"}) {
    SCOPED_TRACE(name);
    auto tool = open();
    tool->WordListView->clear();
    tool->ChooseImportFile = [&] { return QStringLiteral(VANTOR_TEST_DATA "/wordlists/") + name; };
    tool->actImportWordList->trigger();
    const QList<TWordPair> imported = TWordReplacerToolBaseForm::Pairs(*tool->WordListView);
    ASSERT_FALSE(imported.isEmpty());
    // Makes sure the import itself kept the unusual character; if it had been stripped here, the
    // round trip would compare plain values and prove nothing.
    EXPECT_TRUE(imported.first().first.endsWith(u'\r') || imported.first().first.startsWith(QChar(0xFEFF)));

    // Both passes export to the same path, so the second export must replace the first one's
    // content.
    const QString file = sandbox.path() + "/exported.txt";
    dialogs.saveNames.push_back(file);
    tool->actExportWordList->trigger();
    // Import appends to the rows present, so without clearing, each pair would appear twice.
    tool->WordListView->clear();
    tool->ChooseImportFile = [&] { return file; };
    tool->actImportWordList->trigger();
    EXPECT_EQ(TWordReplacerToolBaseForm::Pairs(*tool->WordListView), imported);
  }
}

TEST_F(WordReplacer, OKReplacesTheWordTableAndPairsLoadBackUnchanged) {
  // Starts with a row that is not in kPairs, so a save that only added rows would leave it behind
  // and fail the comparison below.
  ASSERT_TRUE(TWordReplacerLogic::SaveWords(*module, {{"old", "Old"}}));
  {
    auto tool = open();
    EXPECT_EQ(TWordReplacerToolBaseForm::Pairs(*tool->WordListView), (QList<TWordPair>{{"old", "Old"}}));
    tool->WordListView->clear();
    for (const TWordPair& p : kPairs) addPair(*tool, p.first, p.second);
    tool->OKButton->click();
  }
  EXPECT_EQ(stored(), kPairs);
  auto again = open();
  EXPECT_EQ(TWordReplacerToolBaseForm::Pairs(*again->WordListView), kPairs);
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();
}

TEST_F(WordReplacer, AFailedRewriteKeepsTheOldTableAndIsReported) {
  ASSERT_TRUE(TWordReplacerLogic::SaveWords(*module, kPairs));
  // Only the second insert fails, after the delete and one good insert. In SQLite, ABORT undoes
  // just the failing statement and leaves the transaction open, so the old rows return only if the
  // save rolls the whole transaction back.
  module->Database().execute(
      "CREATE TRIGGER refuse BEFORE INSERT ON tblReplaceWords WHEN NEW.Original = 'boom' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  auto tool = open();
  tool->WordListView->clear();
  addPair(*tool, "first", "First");
  addPair(*tool, "boom", "Boom");
  tool->OKButton->click();
  // The delete and the first insert went back with the failed one.
  EXPECT_EQ(stored(), kPairs);
  // Asserted, since front() below needs a non-empty list.
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown.front().contains("could not be saved")) << dialogs.shown.front().toStdString();
}

TEST_F(WordReplacer, EditDeleteAndDoubleClickWorkOnThePageShown) {
  auto tool = open();
  tool->WordListView->clear();
  addPair(*tool, "feat", "Feat.");
  addPair(*tool, "vs", "Vs.");
  QTreeWidget& words = *tool->WordListView;
  words.setCurrentItem(words.topLevelItem(0));
  // Replaces the handler left by addPair; the dialog must open already filled with the selected
  // row's original.
  tool->RunModal = [](QDialog& d) {
    auto& props = dynamic_cast<TWordPropsToolBaseForm&>(d);
    EXPECT_EQ(props.OriginalEdit->text(), "feat");
    props.ReplaceEdit->setText("ft.");
    return int(QDialog::Accepted);
  };
  tool->actEdit->trigger();
  words.setCurrentItem(words.topLevelItem(1));
  tool->actDelete->trigger();
  EXPECT_EQ(TWordReplacerToolBaseForm::Pairs(words), (QList<TWordPair>{{"feat", "ft."}}));

  // On a single-value list an empty answer leaves the row as it was.
  tool->PageControl1->setCurrentIndex(2);
  // The third page has its own inner tabs; the second of them shows RemoveLastListView.
  tool->PageControl2->setCurrentIndex(1);
  dialogs.inputs.push_back("(live)");
  tool->actAdd->trigger();
  QTreeWidget& last = *tool->RemoveLastListView;
  last.setCurrentItem(last.topLevelItem(0));
  dialogs.inputs.push_back("");
  // Emitting the signal directly starts the edit without a mouse event or a visible window.
  emit last.itemDoubleClicked(last.topLevelItem(0), 0);
  ASSERT_EQ(last.topLevelItemCount(), 1);
  EXPECT_EQ(last.topLevelItem(0)->text(0), "(live)");
}

TEST_F(WordReplacer, CapitalizerSettingsAndSingleCharacters) {
  TRegVantor settings;
  // Stored before open() because the dialog takes its state from the settings; 5 matches none of
  // the four radio buttons.
  settings.SetCapitalizerMode(5);
  settings.SetCapitalizerCharList(" -");
  auto tool = open();
  for (QRadioButton* r : {tool->LowerRadioButton, tool->UpperRadioButton, tool->WordRadioButton,
                          tool->CapitalizeRadioButton})
    EXPECT_FALSE(r->isChecked()) << r->objectName().toStdString();
  // One row for each character: the space and the hyphen.
  ASSERT_EQ(tool->CharListView->topLevelItemCount(), 2);
  tool->PageControl1->setCurrentIndex(1);
  // Only the first character of the answer is kept, so " -" grows to " -a".
  dialogs.inputs.push_back("ab");
  tool->actAdd->trigger();
  tool->CaseCheckBox->setChecked(true);
  tool->OKButton->click();
  EXPECT_EQ(settings.GetCapitalizerCharList(), " -a");
  EXPECT_EQ(settings.GetCapitalizerMode(), 5);  // nothing checked: not written
  EXPECT_TRUE(settings.GetCapitalizerInsensitive());

  auto again = open();
  again->CapitalizeRadioButton->setChecked(true);
  again->OKButton->click();
  EXPECT_EQ(settings.GetCapitalizerMode(), 3);
}

TEST_F(WordReplacer, FilenameToTagListsAreWrittenOnlyOnOK) {
  const QString file = templates + TFilenameToTagSubClass::SettingsFileName();
  {
    auto tool = open();
    tool->PageControl1->setCurrentIndex(2);
    tool->PageControl2->setCurrentIndex(0);
    dialogs.inputs.push_back("[www.site.com]");
    tool->actAdd->trigger();
    tool->CancelButton->click();
  }
  // Cancel must not even create the file.
  EXPECT_FALSE(QFile::exists(file));
  {
    auto tool = open();
    tool->PageControl1->setCurrentIndex(2);
    tool->PageControl2->setCurrentIndex(3);
    dialogs.inputs.push_back("%art - %tit");
    tool->actAdd->trigger();
    tool->PageControl2->setCurrentIndex(0);
    dialogs.inputs.push_back("_");
    tool->actAdd->trigger();
    tool->OKButton->click();
  }
  ASSERT_TRUE(QFile::exists(file));
  // The engine is given no path, so it finds the file through the Template Path setting stored in
  // SetUp.
  TFilenameToTagSubClass engine(nullptr, false, nullptr);
  engine.WriteBackOnDestroy = false;
  EXPECT_EQ(engine.UserTemplates, QStringList{"%art - %tit"});
  // The exact match shows that one OK saved both inner pages and that the entry cancelled earlier
  // did not return.
  EXPECT_EQ(engine.RemoveWords, QStringList{"_"});
}

}  // namespace
