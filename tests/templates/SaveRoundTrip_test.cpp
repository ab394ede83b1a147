// The template tools' save paths over tags other programs wrote: the dynamic tag editor, its
// filename-to-tag panel and the mix tagger each change one field through their windows (by
// the controls' object names), save, and every other frame (python3-mutagen) and comment
// (vorbiscomment) reads as before, or differs only by what the row names.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "controls/KZRCombo.h"
#include "controls/KZRDragTree.h"
#include "controls/KZRSpeedButton.h"
#include "core/RegVantor.h"
#include "core/SettingsInstaller.h"
#include "support/editor_roundtrip.h"
#include "support/event_wait.h"
#include "support/file_bytes.h"
#include "support/peer_process.h"
#include "support/fake_main_form.h"
#include "support/qstring_print.h"
#include "support/scripted_dialogs.h"
#include "support/typed_keys.h"
#include "support/xdg_sandbox.h"
#include "templates/DTE_AdjustTemplateFrame.h"
#include "templates/DTE_FieldListFrame.h"
#include "templates/DTE_WizardMainFormUnit.h"
#include "templates/MixTaggerToolBaseFormUnit.h"
#include "dte_page_fixture.h"

namespace {

using namespace roundtrip;

bool isOgg(const QString& path) { return path.endsWith(".ogg", Qt::CaseInsensitive); }

// The program's tag-version setting follows each fixture's version, so that no frame is
// translated between versions.
class VersionedMainForm : public FakeMainForm {
 public:
  bool writeV24 = false;
  bool GetWriteID3v24() override { return writeV24; }
};

class SaveRoundTrip : public ::testing::Test {
 protected:
  XdgSandbox sandbox;
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
  VersionedMainForm main;

  void SetUp() override {
    QString error;
    ASSERT_TRUE(InstallSettingsTree(VANTOR_SOURCE_DIR "/share/vantor2-settings.reg", &error)) << error.toStdString();
    TRegVantor settings;
    settings.SetDTEPath(dir.filePath("templates"));
    // The field list is shown, so the user checks every field there; the page itself
    // follows, with the wizard's options as installed.
    settings.SetDynamicWizardSkipFirstStep(true);
    settings.SetDynamicWizardSkipSecondStep(false);
    settings.SetFN2TAutomaticFilenameReading(false);
    settings.SetFN2TOverwriteExistingTagData(true);
  }

  // One file through the dynamic tag editor: every field on the page, `edit` on the file's
  // page, then Finish.
  // Fields: every field of the list, or the ones named.
  void runWizard(const QString& file, bool v24, const std::function<void(TDTE_WizardMainForm&)>& edit,
                 const QStringList& fields = {}) {
    main.writeV24 = v24;
    TDTE_WizardMainForm wizard(nullptr, ViewKind::FolderExplorer, &main);
    wizard.Progress = [](int, int, const QString&) { return true; };
    wizard.AddFile(file, -1);
    wizard.InitializeWizard();
    wizard.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(wizard.Step, 1);
    TDTE_FieldListFrame* list = wizard.DTE_AdjustTemplateFrame1;
    (fields.isEmpty() ? list->AllKZRSpeedButton : list->NoneKZRSpeedButton)->Click();
    for (int i = 0; i < list->KZRDragTree1->topLevelItemCount(); ++i)
      if (fields.contains(list->KZRDragTree1->GetItemName(i)))
        list->KZRDragTree1->topLevelItem(i)->setCheckState(TKZRDragTree::colCheck, Qt::Checked);
    wizard.NextButton->click();
    ASSERT_EQ(wizard.Step, 2);
    edit(wizard);
    wizard.NextButton->click();  // Finish
    EXPECT_TRUE(wizard.Finished);
    EXPECT_TRUE(wizard.LastReport.NotWritten.isEmpty()) << wizard.LastReport.Text().toStdString();
  }

  static TKZRCombo* titleField(TDTE_WizardMainForm& wizard) {
    auto* field = wizard.findChild<TKZRCombo*>(QStringLiteral("ctrl_cmb_zzTITL"));
    EXPECT_NE(field, nullptr);
    return field;
  }

  // What a save may change besides the title the user changed: the ID3v1 tag that "Save
  // ID3 v1.1" writes, the program's own private frame and the tagging time, and the fields
  // the wizard's options (as installed) fill where the file has none: sort orders, the
  // original file name and the encoding date taken from the file (in an ID3v2.3 tag as that
  // version's user texts). A value the file has is never filled over.
  static QStringList titleChange(const QString& file, const QJsonObject& before, const QJsonObject& after) {
    if (isOgg(file)) return {"TITLE"};
    QStringList changed{"TIT2", "(id3v1)", "TDTG"};
    // Each fill-in in the frame or the user text its version carries it in; a file that has
    // the field in either form gets neither.
    const std::pair<const char*, const char*> filled[] = {
        {"TSOA", "TXXX:ALBUMSORT"}, {"TSOP", "TXXX:ARTISTSORT"}, {"TSOT", "TXXX:TITLESORT"},
        {"TDEN", "TXXX:ENCODINGTIME"}, {"TOFN", "TOFN"}};
    for (const auto& [frame, userText] : filled)
      if (!before.contains(QLatin1String(frame)) && !before.contains(QLatin1String(userText)))
        changed << QLatin1String(frame) << QLatin1String(userText);
    for (const QString& key : after.keys())
      if (key.startsWith("PRIV:Vantor12ID:")) changed << key;
    return changed;
  }
};

// On a page of every field and on a page of the title alone (whose save must carry an Ogg
// file's other comments, as it rewrites them all).
TEST_F(SaveRoundTrip, DynamicTagEditorChangesTheTitleAndKeepsEveryOtherField) {
  for (const QStringList& fields : {QStringList{}, QStringList{"Title"}})
    for (const QString& fixture : soundFixtures()) {
      SCOPED_TRACE(fixture.toStdString() + (fields.isEmpty() ? ", every field" : ", the title alone"));
      const QString file = copyFixture(fixture, dir.path());
      const QJsonObject before = peerView(file);
      runWizard(
          file, fixture == v24Many,
          [](TDTE_WizardMainForm& wizard) {
            if (TKZRCombo* title = titleField(wizard)) title->SetEditText(QStringLiteral("New Title"));
          },
          fields);
      const QJsonObject after = peerView(file);
      EXPECT_EQ(firstText(after, isOgg(file) ? "TITLE" : "TIT2"), "New Title");
      expectKeptExcept(before, after, titleChange(file, before, after), "dynamic tag editor, " + fixture);
      EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('\n').toStdString();
    }
}

// Every field on the page, the wizard's options as installed, the title typed anew: an
// encoding date, an original file name and a sort order the file has stay as they are; the
// fill-ins fill only what the file leaves empty, the title's sort order from the title saved.
TEST_F(SaveRoundTrip, DynamicTagEditorFillsOnlyWhatTheFileLeavesEmptyFromTheValuesSaved) {
  const QDateTime fileDate(QDate(2011, 3, 4), QTime(5, 6, 7));
  const struct {
    const char* name;
    const char* frames;  // as dte::kTagScript takes them
    QStringList filled;  // what the options fill in
  } cases[] = {
      {"own encoding date, file name and album sort order",
       "[['TIT2', {'encoding': 0, 'text': ['T']}], ['TALB', {'encoding': 0, 'text': ['Album']}],"
       " ['TDEN', {'encoding': 0, 'text': ['2009-07-08T09:10:11']}],"
       " ['TOFN', {'encoding': 0, 'text': ['orig_take3.wav']}], ['TSOA', {'encoding': 0, 'text': ['Own Sort']}]]",
       {}},
      {"none of them", "[['TIT2', {'encoding': 0, 'text': ['T']}], ['TALB', {'encoding': 0, 'text': ['Album']}]]",
       {"TDEN", "TOFN", "TSOA"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = dir.filePath(QStringLiteral("take %1.mp3").arg(c.filled.size()));
    QFile::remove(file);
    ASSERT_TRUE(QFile::copy(dte::kStream, file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    const PeerResult made = runPython(dte::kTagScript, {file, QString::fromLatin1(c.frames), "4"});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      ASSERT_TRUE(f.setFileTime(fileDate, QFileDevice::FileModificationTime));
    }
    const QJsonObject before = peerView(file);
    runWizard(file, true, [](TDTE_WizardMainForm& wizard) {
      TKZRCombo* title = titleField(wizard);
      ASSERT_NE(title, nullptr);
      QLineEdit* edit = title->Combo()->lineEdit();
      edit->setFocus();
      QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(edit, "New");
    });
    const QJsonObject after = peerView(file);
    EXPECT_EQ(firstText(after, "TIT2"), "New");
    EXPECT_EQ(firstText(after, "TSOT"), "New") << "the sort order of the title saved";
    QStringList changed{"TIT2", "TSOT", "TDTG", "(id3v1)"};
    for (const QString& key : after.keys())
      if (key.startsWith("PRIV:Vantor12ID:")) changed << key;
    expectKeptExcept(before, after, changed + c.filled, QStringLiteral("dynamic tag editor, ") + c.name);
    if (!c.filled.isEmpty()) {
      EXPECT_EQ(firstText(after, "TDEN"), "2011-03-04") << "the file's date";
      EXPECT_EQ(firstText(after, "TOFN"), QFileInfo(file).fileName());
      EXPECT_EQ(firstText(after, "TSOA"), "Album");
    }
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('\n').toStdString();
  }
}

// An Ogg Vorbis file through the dynamic tag editor with every field on its page, each field
// only clicked into and left, or typed over and typed back to what it showed: Finish leaves
// the file byte for byte (an Ogg file gets none of the fill-ins an ID3v2 tag gets).
TEST_F(SaveRoundTrip, DynamicTagEditorWritesNothingIntoAnOggFileForFieldsVisitedOrTypedBack) {
  for (const bool typedBack : {false, true}) {
    SCOPED_TRACE(typedBack ? "typed back" : "visited");
    const QString file = copyFixture(vorbisMany, dir.path());
    const QByteArray before = readFileBytes(file);
    int fields = 0;
    runWizard(file, false, [&](TDTE_WizardMainForm& wizard) {
      QApplication::setActiveWindow(&wizard);
      ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard, kEventCeilingMs));
      for (TKZRCombo* field : wizard.findChildren<TKZRCombo*>()) {
        if (!field->objectName().startsWith(QLatin1String("ctrl_cmb_zz")) || !field->isVisible()) continue;
        QLineEdit* edit = field->Combo()->lineEdit();
        // A list to choose from, or a field an Ogg file has no comment for.
        if (!edit || !edit->isEnabled() || edit->isReadOnly()) continue;
        SCOPED_TRACE(field->objectName().toStdString());
        ++fields;
        const QString shown = field->EditText();
        const auto typeOver = [edit](const QString& text) {
          edit->selectAll();
          QTest::keyClick(edit, Qt::Key_Backspace);
          TypeKeys(edit, text);
        };
        QTest::mouseClick(edit, Qt::LeftButton);
        if (typedBack) {
          typeOver(QStringLiteral("Typed Over"));
          ASSERT_EQ(field->EditText(), QStringLiteral("Typed Over"));
          typeOver(shown);
        }
        QTest::keyClick(edit, Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(field->EditText(), shown);
      }
    });
    EXPECT_GE(fields, 5) << "the page shows the Ogg file's fields";
    EXPECT_TRUE(readFileBytes(file) == before) << "the file was written";
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('\n').toStdString();
  }
}

// Filename-to-tag with the template "%tit" typed by hand and "Overwrite Existing Tag Data"
// on: the title comes from the file's name, nothing else changes.
TEST_F(SaveRoundTrip, FilenameToTagChangesTheTitleAndKeepsEveryOtherField) {
  for (const QString& fixture : soundFixtures()) {
    SCOPED_TRACE(fixture.toStdString());
    const QString copy = copyFixture(fixture, dir.path());
    const QString file = dir.filePath("Title From Name." + QFileInfo(fixture).suffix());
    QFile::remove(file);
    ASSERT_TRUE(QFile::rename(copy, file));
    const QJsonObject before = peerView(file);
    runWizard(file, fixture == v24Many, [](TDTE_WizardMainForm& wizard) {
      TDTE_AdjustTemplateFrame* panel = wizard.FilenameToTagRmPanel;
      wizard.findChild<TKZRSpeedButton*>(QStringLiteral("UseFN2TButton"))->Click();
      ASSERT_TRUE(panel->actOverwriteExistingData->isChecked());
      ASSERT_TRUE(wizard.findChild<TKZRSpeedButton*>(QStringLiteral("OverwriteExistingButton"))->Down());
      QLineEdit* box = wizard.findChild<QComboBox*>(QStringLiteral("TemplateCombo"))->lineEdit();
      QTest::keyClicks(box, "%tit");
      QTest::keyClick(box, Qt::Key_Return);
      EXPECT_EQ(titleField(wizard)->EditText(), "Title From Name");
    });
    const QJsonObject after = peerView(file);
    EXPECT_EQ(firstText(after, isOgg(file) ? "TITLE" : "TIT2"), "Title From Name");
    expectKeptExcept(before, after, titleChange(file, before, after), "filename-to-tag, " + fixture);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('\n').toStdString();
    QFile::remove(file);
  }
}

// The mix tagger stores its sub-tracks in its own user-text frame and marks the tag with its
// own private frame and the tagging time; every other frame stays.
TEST_F(SaveRoundTrip, MixTaggerChangesOnlyItsOwnFrames) {
  for (const QString& fixture : {v23Many, v24Many, v23V24Frames}) {
    SCOPED_TRACE(fixture.toStdString());
    const QString file = copyFixture(fixture, dir.path());
    const QJsonObject before = peerView(file);
    {
      main.writeV24 = fixture == v24Many;
      auto tool = TToolBaseForm::CreateTool<TMixTaggerToolBaseForm>(nullptr, nullptr, nullptr);
      tool->SetMainForm(&main);
      tool->LoadFile(file);
      tool->NextButton->click();
      tool->actAddTrack->trigger();
      tool->findChild<TKZRCombo*>(QStringLiteral("fldTitle"))->SetEditText(QStringLiteral("Part One"));
      tool->SaveButton->click();
      ASSERT_EQ(tool->result(), QDialog::Accepted) << dialogs.shown.join('\n').toStdString();
    }
    const QJsonObject after = peerView(file);
    EXPECT_TRUE(firstText(after, "TXXX:#Vantor2 MixTag").contains("<Title>Part&#32;One</Title>"));
    QStringList changed{"TXXX:#Vantor2 MixTag"};
    for (const QString& key : after.keys())
      if (key.startsWith("PRIV:Vantor12ID:")) changed << key;
    EXPECT_EQ(changed.size(), 2) << "the program's own private frame";
    changed << "TDTG";
    expectKeptExcept(before, after, changed, "mix tagger, " + fixture);
  }
}

}  // namespace
