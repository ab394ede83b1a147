// The dynamic tag editor's field list and its template files: save and load through the
// template dialog, the names a save accepts, the overwrite question, a folder that holds
// files that are no templates (checked with xmllint as the independent reader), and Next
// following the check marks.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTreeWidget>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

#include "controls/KZRDragTree.h"
#include "controls/KZRSpeedButton.h"
#include "core/RegVantor.h"
#include "core/SettingsInstaller.h"
#include "core/VantorInterfaceUnit.h"
#include "platform/kept_attributes.h"
#include "support/file_attributes.h"
#include "support/file_bytes.h"
#include "support/qstring_print.h"
#include "support/scripted_dialogs.h"
#include "support/xdg_sandbox.h"
#include "templates/DTE_FieldListFrame.h"
#include "templates/DTE_TemplateAccessorUnit.h"
#include "templates/DTE_TemplateToolFormUnit.h"

namespace {

// The wizard as the field list sees it.
class FakeEditor : public IDynamicTagEditor {
 public:
  // Each call is appended, so a test can tell a fresh call from none at all; the tests clear the
  // list before the step they watch.
  QList<bool> nextStates;
  void SetStepTexts(const QString&, const QString&) override {}
  void EnableNext(bool Enabled) override { nextStates << Enabled; }
};

// The frame is given plain pointers to editor and settings. Members are destroyed in reverse order
// of declaration, so frame has to stay below both, and sandbox stays first so that it outlives the
// rest.
class DTETemplates : public ::testing::Test {
 protected:
  XdgSandbox sandbox;
  ScriptedDialogs dialogs;
  QTemporaryDir folder;
  FakeEditor editor;
  std::unique_ptr<TRegVantor> settings;
  std::unique_ptr<TDTE_FieldListFrame> frame;

  // The settings tree is installed before TRegVantor is created, and the template path is set
  // before the frame exists. LoadColumns then fills the list that the tests read. A failed ASSERT
  // here keeps the test body from running.
  void SetUp() override {
    QString error;
    ASSERT_TRUE(InstallSettingsTree(VANTOR_SOURCE_DIR "/share/vantor2-settings.reg", &error)) << error.toStdString();
    settings = std::make_unique<TRegVantor>();
    settings->SetDTEPath(folder.path());
    frame = std::make_unique<TDTE_FieldListFrame>(nullptr, &editor, settings.get());
    frame->LoadColumns();
  }

  QString path(const QString& name) const { return folder.filePath(name); }

  // One string per row from top to bottom, such as "Title=1" for a checked row, so a single
  // comparison covers both the order and the marks.
  QStringList rows() const {
    QStringList out;
    for (int i = 0; i < frame->KZRDragTree1->topLevelItemCount(); ++i)
      out << frame->KZRDragTree1->GetItemName(i) + (frame->KZRDragTree1->IsItemChecked(i) ? "=1" : "=0");
    return out;
  }

  // A name that is not in the list changes nothing and reports nothing, so a misspelt field shows
  // up only in the later expectations.
  void check(const QString& name, bool on) {
    for (int i = 0; i < frame->KZRDragTree1->topLevelItemCount(); ++i)
      if (frame->KZRDragTree1->GetItemName(i) == name)
        frame->KZRDragTree1->topLevelItem(i)->setCheckState(TKZRDragTree::colCheck, on ? Qt::Checked : Qt::Unchecked);
  }

  // Saves the list through the dialog, typing Name and Description and pressing OK.
  int saveAs(const QString& name, const QString& description = QString()) {
    // Stays -1 if the click never reaches RunModal, which keeps that case apart from Rejected (0)
    // and Accepted (1).
    int result = -1;
    // Stands in for the modal loop: the form is filled in and clicked without being shown. The
    // lambda captures locals of this call by reference and remains in the frame afterwards, so it
    // must be replaced before a dialog is opened again.
    frame->RunModal = [&](QDialog& d) {
      auto& dialog = static_cast<TSelectTemplateToolForm&>(d);
      EXPECT_TRUE(dialog.SavePanel->isVisibleTo(&dialog));
      dialog.FilenameEdit->setText(name);
      // A null string leaves the dialog's own description alone, while an empty but non-null one
      // would be typed in.
      if (!description.isNull()) dialog.DescriptionEdit->setText(description);
      dialog.OKButton->click();
      result = dialog.result();
      return result;
    };
    frame->SaveKZRSpeedButton->Click();
    return result;
  }

  // Loads the template listed as Name.
  void loadTemplate(const QString& name) {
    frame->RunModal = [&](QDialog& d) {
      auto& dialog = static_cast<TSelectTemplateToolForm&>(d);
      const auto found = dialog.TemplatesListView->findItems(name, Qt::MatchExactly, 0);
      EXPECT_EQ(found.size(), 1) << name.toStdString();
      // ASSERT cannot be used in a lambda that returns a value, so this return guards found[0] on
      // an empty list. The int cast gives both returns the same type, which the deduced return
      // type needs.
      if (found.isEmpty()) return int(QDialog::Rejected);
      dialog.TemplatesListView->setCurrentItem(found[0]);
      dialog.OKButton->click();
      return dialog.result();
    };
    frame->LoadKZRSpeedButton->Click();
  }
};

// An ASSERT that fails here leaves only this helper; the calling test carries on. The file is
// flushed and closed when f goes out of scope.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

}  // namespace

TEST_F(DTETemplates, SavedTemplateIsWellFormedUtf8AndLoadsBackInItsOrder) {
  ASSERT_EQ(frame->KZRDragTree1->GetItemName(0), "Title") << "the shipped list starts with Title";
  // Clearing all marks first makes Album and Mood the only checked fields, which the count of 2
  // from xmllint relies on.
  frame->NoneKZRSpeedButton->Click();
  check("Album", true);
  check("Mood", true);
  // Album to the top.
  for (int i = 0; i < frame->KZRDragTree1->topLevelItemCount(); ++i)
    frame->KZRDragTree1->topLevelItem(i)->setSelected(frame->KZRDragTree1->GetItemName(i) == "Album");
  // Two clicks have to bring Album to the top; the ASSERT on the first row stops the test if the
  // shipped order ever puts it too far down.
  frame->UpKZRSpeedButton->Click();
  frame->UpKZRSpeedButton->Click();
  const QStringList saved = rows();
  ASSERT_EQ(saved.first(), "Album=1");

  // The typed .txt is to become .xml, and the description holds characters that XML must escape in
  // an attribute, plus a non-ASCII letter for the encoding.
  EXPECT_EQ(saveAs("Rock.txt", QString::fromUtf8("Heavy <é> & \"loud\"")), QDialog::Accepted);
  const QString file = path("Rock.xml");
  ASSERT_TRUE(QFile::exists(file));
  EXPECT_FALSE(QFile::exists(path("Rock.txt")));
  const QByteArray bytes = readFileBytes(file);
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << bytes.left(60).toStdString();
  // The independent reader agrees the file is XML and sees the checked fields.
  QProcess lint;
  lint.start("xmllint", {"--xpath", "string(/template/@description)", file});
  // Waits without a time limit. If xmllint cannot be started this returns false, so the test fails
  // here instead of comparing empty output.
  ASSERT_TRUE(lint.waitForFinished(-1));
  ASSERT_EQ(lint.exitStatus(), QProcess::NormalExit);
  ASSERT_EQ(lint.exitCode(), 0) << "xmllint is needed (scripts/setup.sh): " << lint.readAllStandardError().toStdString();
  EXPECT_EQ(QString::fromUtf8(lint.readAllStandardOutput()).trimmed(), QString::fromUtf8("Heavy <é> & \"loud\""));
  // XPath compares case-sensitively, so this also pins the spelling "Yes" that a save writes,
  // although reading accepts other cases.
  lint.start("xmllint", {"--xpath", "count(/template/options/option[.='Yes'])", file});
  ASSERT_TRUE(lint.waitForFinished(-1));
  EXPECT_EQ(lint.readAllStandardOutput().trimmed(), "2");

  // Changes both the marks and the order, so that the load has something to restore; the ASSERT_NE
  // below proves that the list really differs from the saved one.
  frame->AllKZRSpeedButton->Click();
  frame->KZRDragTree1->LoadColumns();  // the stored order again
  ASSERT_NE(rows(), saved);
  // Forgets the calls made by the clicks so far, so the last state checked below must come from
  // the load.
  editor.nextStates.clear();
  loadTemplate("Rock.xml");
  EXPECT_EQ(rows(), saved);
  ASSERT_FALSE(editor.nextStates.isEmpty());
  EXPECT_TRUE(editor.nextStates.last());
}

// Found by the fuzzer: a description or field name that begins with U+FEFF (the input was two
// byte order marks, the first taken as the mark) lost that character when read back.
TEST_F(DTETemplates, ValuesBeginningWithTheByteOrderMarkCharacterLoadBackWhole) {
  TDTETemplate saved;
  saved.Description = QString::fromUtf8("\xEF\xBB\xBF\xEF\xBB\xBF");
  // Six bytes go in and one character comes out: fromUtf8 drops the first mark and keeps the
  // second. Without this check the test could pass on an empty description.
  ASSERT_EQ(saved.Description, QString(QChar(0xFEFF)));
  // Built from the QChar directly, since decoding it from UTF-8 bytes would strip a single leading
  // mark.
  saved.AddOption(QString(QChar(0xFEFF)) + "Title", true);
  ASSERT_TRUE(SaveDTETemplate(path("bom.xml"), saved));
  const auto back = ReadDTETemplate(path("bom.xml"));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Description, saved.Description);
  EXPECT_TRUE(*back == saved);
}

TEST_F(DTETemplates, SaveNamesBecomeXmlFilesOfTheFolderAndUnsafeNamesAreRefused) {
  // Only the last suffix is exchanged, so "My.Best.txt" keeps its inner dot and becomes
  // "My.Best.xml". Names with a slash, a backslash or just two dots are refused.
  const struct {
    const char* typed;
    const char* written;  // nullptr: refused, the dialog stays open
  } cases[] = {
      {"Rock", "Rock.xml"}, {"Pop.txt", "Pop.xml"},  {"My.Best.txt", "My.Best.xml"},
      {"../x", nullptr},    {"sub/x", nullptr},      {"sub\\x", nullptr},
      {"..", nullptr},
  };
  for (const auto& c : cases) {
    // The list of shown messages grows from save to save, so it is emptied to count those of this
    // name alone: none when accepted, one when refused.
    dialogs.shown.clear();
    const int result = saveAs(QString::fromLatin1(c.typed));
    if (c.written) {
      EXPECT_EQ(result, QDialog::Accepted) << c.typed;
      EXPECT_TRUE(QFile::exists(path(QString::fromLatin1(c.written)))) << c.typed;
      EXPECT_TRUE(dialogs.shown.isEmpty()) << c.typed;
    } else {
      EXPECT_NE(result, QDialog::Accepted) << c.typed;
      EXPECT_EQ(dialogs.shown.size(), 1) << c.typed;
    }
  }
  // Nothing was written outside the folder.
  QDir parent(folder.path());
  parent.cdUp();
  // This is where "../x" would have landed had it been accepted.
  EXPECT_FALSE(QFile::exists(parent.filePath("x.xml")));
  // Three names were accepted, so three files. On Linux a backslash is an ordinary file name
  // character, so "sub\x" could have created a file right here, and the count would show it.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 3);
}

TEST_F(DTETemplates, OverwriteQuestionDecidesWhetherAnExistingFileIsReplaced) {
  // Differs from what a save writes, so comparing the bytes is enough to tell whether the file was
  // replaced.
  const QByteArray before = "<template id=\"#vt2dtetemplate\" description=\"old\"><options/></template>";
  const struct {
    platform::MsgButton answer;
    int result;
    bool replaced;
  } cases[] = {
      {platform::MsgButton::No, QDialog::Rejected, false},
      {platform::MsgButton::Cancel, -1, false},  // back to the dialog, still open
      {platform::MsgButton::Yes, QDialog::Accepted, true},
  };
  for (const auto& c : cases) {
    // Written anew for each answer, so every round starts from the same existing file whatever the
    // round before did to it.
    writeBytes(path("Rock.xml"), before);
    dialogs.answers = {c.answer};
    dialogs.shown.clear();
    const int result = saveAs("Rock");
    EXPECT_EQ(dialogs.shown, QStringList{"The file already exists.\r\rWould you like to overwrite the file?"});
    // A dialog that is still open reports 0, the same value as Rejected, so for Cancel the test
    // only asks that the save was not accepted.
    if (c.result >= 0) EXPECT_EQ(result, c.result) << int(c.answer);
    else EXPECT_NE(result, QDialog::Accepted);
    EXPECT_EQ(readFileBytes(path("Rock.xml")) != before, c.replaced) << int(c.answer);
  }
}

TEST_F(DTETemplates, ListingSkipsFilesThatAreNoTemplatesAndReadsOldSingleByteFiles) {
  {
    // Built before any file is written: an empty folder gives an empty list and leaves OK
    // disabled.
    TSelectTemplateToolForm empty(nullptr, TSelectTemplateToolForm::LoadMode, folder.path());
    EXPECT_EQ(empty.TemplatesListView->topLevelItemCount(), 0);
    EXPECT_FALSE(empty.OKButton->isEnabled());
    EXPECT_FALSE(empty.SavePanel->isVisibleTo(&empty));
  }
  writeBytes(path("b-good.xml"),
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<template id=\"#vt2dtetemplate\" description=\"Good\">"
             "<options><option name=\"Title\">yes</option><option name=\"Album\">No</option></options></template>");
  // Carries the right id but breaks off inside the start tag, so finding the id is not enough to
  // be listed.
  writeBytes(path("Broken.xml"), "<template id=\"#vt2dtetemplate\" description=\"cut");
  // Written by an old version: no declaration, the description in the single-byte code page.
  writeBytes(path("a-Old.XML"),
             "<template id=\"#vt2dtetemplate\" description=\"Caf\xe9 \x80\">\r\n  <options>\r\n"
             "    <option name=\"Album\">YES</option>\r\n  </options>\r\n</template>\r\n");
  // Well-formed, but with another kind of id, so it must stay out of the list.
  writeBytes(path("other.xml"), "<template id=\"#vt2fn2ttemplate\"><options/></template>");
  // The reverse case: the id is right and the .txt suffix keeps it out.
  writeBytes(path("notes.txt"), "<template id=\"#vt2dtetemplate\" description=\"txt\"/>");
  writeBytes(path("doctype.xml"),
             "<!DOCTYPE t [<!ENTITY e \"x\">]><template id=\"#vt2dtetemplate\" description=\"&e;\"/>");

  TSelectTemplateToolForm dialog(nullptr, TSelectTemplateToolForm::LoadMode, folder.path());
  QStringList listed;
  for (int i = 0; i < dialog.TemplatesListView->topLevelItemCount(); ++i)
    listed << dialog.TemplatesListView->topLevelItem(i)->text(0) + '|' + dialog.TemplatesListView->topLevelItem(i)->text(1);
  // Byte E9 reads as é and byte 80 as €, which is Windows-1252; in Latin-1 the latter would be a
  // control character. The upper-case .XML suffix is accepted too.
  EXPECT_EQ(listed, QStringList({QString::fromUtf8("a-Old.XML|Café €"), "b-good.xml|Good"}));
  // No row is selected at the start, so OK stays disabled until setCurrentItem picks one.
  EXPECT_FALSE(dialog.OKButton->isEnabled());
  dialog.TemplatesListView->setCurrentItem(dialog.TemplatesListView->topLevelItem(1));
  EXPECT_TRUE(dialog.OKButton->isEnabled());
  EXPECT_EQ(dialog.GetSelectedFileName(), path("b-good.xml"));

  const auto good = ReadDTETemplate(path("b-good.xml"));
  ASSERT_TRUE(good);
  // The file says "yes" and "No", and the old one "YES": the value is read without regard to case
  // and becomes 1 or 0.
  EXPECT_EQ(good->Lines(), QStringList({"Title=1", "Album=0"}));
  const auto old = ReadDTETemplate(path("a-Old.XML"));
  ASSERT_TRUE(old);
  EXPECT_EQ(old->Lines(), QStringList({"Album=1"}));

  // Loading the old one puts Album first, checked, and keeps every other field unchecked.
  const int before = frame->KZRDragTree1->topLevelItemCount();
  loadTemplate("a-Old.XML");
  EXPECT_EQ(frame->KZRDragTree1->topLevelItemCount(), before);
  // The shipped list starts with Title, so Album in front shows that the template's order was
  // applied and not just its marks.
  EXPECT_EQ(rows().first(), "Album=1");
  EXPECT_EQ(rows().filter("=1").size(), 1);
}

TEST_F(DTETemplates, NextFollowsTheCheckMarks) {
  // The steps build on each other: "check one" and "uncheck it" only give these results because
  // "none" has cleared the list first.
  const struct {
    const char* step;
    std::function<void()> act;
    bool next;
  } steps[] = {
      {"none", [&] { frame->NoneKZRSpeedButton->Click(); }, false},
      {"check one", [&] { check("Genre", true); }, true},
      {"uncheck it", [&] { check("Genre", false); }, false},
      {"all", [&] { frame->AllKZRSpeedButton->Click(); }, true},
  };
  for (const auto& s : steps) {
    editor.nextStates.clear();
    s.act();
    // Without a call in this step there would be no last state to look at, so a missing
    // notification fails here under the step's name.
    ASSERT_FALSE(editor.nextStates.isEmpty()) << s.step;
    EXPECT_EQ(editor.nextStates.last(), s.next) << s.step;
  }
}

TEST_F(DTETemplates, UpAndDownFollowTheSelectedRow) {
  QTreeWidget* tree = frame->KZRDragTree1;
  const int last = tree->topLevelItemCount() - 1;
  const struct {
    int row;  // -1: no selection
    bool up, down;
  } cases[] = {{-1, false, false}, {0, false, true}, {3, true, true}, {last, true, false}};
  // The buttons have to follow the selection alone, with no click in between: the top row cannot
  // go up, the last cannot go down, and without a selection both are off.
  for (const auto& c : cases) {
    tree->clearSelection();
    if (c.row >= 0) tree->topLevelItem(c.row)->setSelected(true);
    EXPECT_EQ(frame->UpKZRSpeedButton->isEnabled(), c.up) << c.row;
    EXPECT_EQ(frame->DownKZRSpeedButton->isEnabled(), c.down) << c.row;
  }
}

// A template saved over one that carries extended attributes keeps those the file system
// takes and names, in one warning after the overwrite question, the one it could not keep.
TEST_F(DTETemplates, ATemplateSavedOverAFileNamesTheAttributesItCouldNotKeep) {
  AttributeFolder kept;
  // The frame was built in SetUp with the other folder, so this test also needs the path to be
  // taken from the settings when the dialog opens.
  settings->SetDTEPath(kept.path());
  const QString file = kept.filePath("Rock.xml");
  writeBytes(file, "<template/>");
  ASSERT_TRUE(setfattr(file, "user.origin", "made by hand"));
  ASSERT_TRUE(setfattr(file, "user.rating", "5"));
  // strcmp gives 0 for user.origin, which selects the error; for any other name the hook returns
  // 0, meaning no error.
  platform::setKeptAttributeHook([](const char* name) { return std::strcmp(name, "user.origin") ? 0 : EOPNOTSUPP; });
  // The hook is global to the process. The guard removes it even when an ASSERT leaves the test
  // early, so later tests do not inherit it.
  const auto unhook = qScopeGuard([] { platform::setKeptAttributeHook({}); });
  dialogs.answers = {platform::MsgButton::Yes};
  dialogs.shown.clear();

  EXPECT_EQ(saveAs("Rock"), QDialog::Accepted);

  // The new content has to be in place even though one attribute was lost: that loss is a warning
  // and does not stop the save.
  EXPECT_NE(readFileBytes(file), "<template/>");
  const QString attributes = getfattr(file);
  EXPECT_TRUE(attributes.contains("user.rating") && !attributes.contains("user.origin")) << attributes.toStdString();
  // An ASSERT, because the next check reads shown[1] and needs both entries to exist.
  ASSERT_EQ(dialogs.shown.size(), 2) << dialogs.shown.join(" | ").toStdString();  // the question, the warning
  EXPECT_TRUE(dialogs.shown[1].contains(file) && dialogs.shown[1].contains("user.origin (") &&
              !dialogs.shown[1].contains("user.rating"))
      << dialogs.shown[1].toStdString();
}
