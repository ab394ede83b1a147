// The tag synchroniser and the import of stored tags over tags other programs wrote, each
// run through its dialog by the controls' names: what the run was asked to change changes,
// and every other frame reads as before (python3-mutagen).
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "core/CacheHandler.h"
#include "explorer/ExportTagsToolBaseFormUnit.h"
#include "explorer/ImportTagsToolBaseFormUnit.h"
#include "explorer/TagSyncToolBaseFormUnit.h"
#include "support/editor_roundtrip.h"
#include "support/fake_main_form.h"
#include "support/file_bytes.h"
#include "support/qstring_print.h"
#include "support/scripted_dialogs.h"
#include "support/xdg_sandbox.h"

namespace {

using namespace roundtrip;

// An ID3v1.1 record as another program writes it.
QByteArray id3v1(const char* title, int track) {
  QByteArray t("TAG");
  const auto put = [&t](const char* s, int size) { t += QByteArray(s).leftJustified(size, '\0', true); };
  put(title, 30);
  put("V1 Artist", 30);
  put("V1 Album", 30);
  put("1999", 4);
  put("", 28);
  t += char(0);
  t += char(track);
  t += char(17);  // Rock
  return t;
}

// The program's tag-version setting follows each fixture's version, so that no frame is
// translated between versions.
class VersionedMainForm : public FakeMainForm {
 public:
  bool writeV24 = false;
  bool GetWriteID3v24() override { return writeV24; }
};

class ToolSaveRoundTrip : public ::testing::Test {
 protected:
  XdgSandbox sandbox;
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
  VersionedMainForm main;

  // A fixture with an ID3v1 tag appended, as the synchroniser needs one.
  QString withID3v1(const QString& fixture) {
    const QString file = copyFixture(fixture, dir.path());
    writeFile(file, readFileBytes(file) + id3v1("New Title", 7));
    return file;
  }
};

TEST_F(ToolSaveRoundTrip, SynchroniserChangesOnlyTheFieldsItCopies) {
  struct Row {
    const char* name;
    int mode;
    bool overwrite;
    QStringList fields;   // empty: "Copy all contents from the tag"
    QStringList changed;  // what may differ
  } rows[] = {
      {"ID3v1 title over the ID3v2 title", 0, true, {"Title"}, {"TIT2"}},
      {"ID3v1 to ID3v2, filling only what is missing", 0, false, {}, {}},
      {"ID3v2 to ID3v1, every field", 1, true, {}, {"(id3v1)"}},
  };
  for (const QString& fixture : {v23Many, v24Many}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(fixture.toStdString() + ": " + row.name);
      const QString file = withID3v1(fixture);
      const QJsonObject before = peerView(file);
      main.writeV24 = fixture == v24Many;
      TTagSyncToolBaseForm tool;
      tool.SetMainForm(&main);
      tool.AddFile(file);
      tool.findChild<QComboBox*>("cmbSyncMode")->setCurrentIndex(row.mode);
      tool.findChild<QComboBox*>("cmbExistingTags")->setCurrentIndex(row.overwrite ? 1 : 0);
      if (!row.fields.isEmpty()) {
        tool.findChild<QRadioButton*>("rbCustomTAG")->click();
        auto* list = tool.findChild<QListWidget*>("clbTAG");
        for (int i = 0; i < list->count(); ++i)
          if (row.fields.contains(list->item(i)->text())) list->item(i)->setCheckState(Qt::Checked);
      }
      tool.findChild<QPushButton*>("btnOK")->click();
      EXPECT_EQ(tool.result(), QDialog::Accepted);
      EXPECT_TRUE(tool.FailedFiles().isEmpty());
      const QJsonObject after = peerView(file);
      if (row.changed.contains("TIT2")) {
        EXPECT_EQ(firstText(after, "TIT2"), "New Title");
      }
      expectKeptExcept(before, after, row.changed, QStringLiteral("synchroniser, ") + row.name + ", " + fixture);
      EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('\n').toStdString();
    }
  }
}

// A fixture's tags exported into stored tag files and imported into a copy whose tags are
// gone again give the fixture's tags: every frame, and the ID3v1 tag alone where only the
// ".TG1" file is chosen.
TEST_F(ToolSaveRoundTrip, StoredTagsImportedGiveBackEveryFrame) {
  const QString tags = dir.filePath("tags/");
  QDir().mkpath(tags);
  QDir().mkpath(dir.filePath("v1"));
  for (const QString& fixture : {v23Many, v24Many}) {
    SCOPED_TRACE(fixture.toStdString());
    const QString source = withID3v1(fixture);
    const QJsonObject before = peerView(source);
    main.writeV24 = fixture == v24Many;
    {
      TExportTagsToolBaseForm form;
      form.WriteID3v24 = main.writeV24;
      form.AddFile(source);
      form.ChooseFolder = [&tags](QString& folder) {
        folder = tags;
        return true;
      };
      form.SpeedButton1Click();
      form.OKButton->click();
      ASSERT_EQ(form.Written.size(), 2) << form.Written.join(' ').toStdString();
    }
    // The whole tag into a copy of the same audio without tags; the ID3v1 tag alone into a
    // copy of the fixture (whose ID3v1 tag it adds).
    const QString whole = dir.filePath("whole.mp3");
    const QString v1only = copyFixture(fixture, dir.filePath("v1"));
    writeFile(whole, readFileBytes(QStringLiteral(VANTOR_TEST_DATA "/streams/cbr_mpeg1_l3.mp3")));
    const QJsonObject v1Before = peerView(v1only);
    {
      TImportTagsToolBaseForm form;
      form.AddFile(whole);
      form.AddFile(v1only);
      form.FillFileList();
      form.MakeCacheHandler = [] { return std::make_unique<TCacheHandler>(2048, false, false, nullptr, false); };
      QString next;
      form.ChooseFile = [&next](const QString&, QString& file) {
        file = next;
        return !next.isEmpty();
      };
      const QString stored = tags + QFileInfo(source).fileName();
      form.FileListView->setCurrentItem(form.FileListView->topLevelItem(0));
      next = stored + ".TG1";
      form.SpeedButton1Click();
      next = stored + ".TG2";
      form.SpeedButton2Click();
      form.FileListView->setCurrentItem(form.FileListView->topLevelItem(1));
      next = stored + ".TG1";
      form.SpeedButton1Click();
      form.OKButton->click();
      EXPECT_EQ(form.Committed, (std::vector<int>{0, 1}));
    }
    expectKeptExcept(before, peerView(whole), {}, "stored tags imported whole, " + fixture);
    const QJsonObject v1After = peerView(v1only);
    EXPECT_EQ(v1After.value("(id3v1)"), before.value("(id3v1)"));
    expectKeptExcept(v1Before, v1After, {"(id3v1)"}, "stored ID3v1 tag imported, " + fixture);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('\n').toStdString();
    for (const QString& name : QDir(tags).entryList(QDir::Files)) QFile::remove(tags + name);
    QFile::remove(whole);
  }
}

}  // namespace
