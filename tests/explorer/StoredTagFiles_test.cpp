// Stored tag files on real MPEG files: what the export writes (checked from the bytes and by
// python3-mutagen), the names it picks when a stored file exists, and the import through the
// import dialog, which puts exported tags back and refuses files that are not whole tags.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "controls/KZRSpeedButton.h"
#include "core/CacheHandler.h"
#include "explorer/ExportTagsToolBaseFormUnit.h"
#include "explorer/ImportTagsToolBaseFormUnit.h"
#include "explorer/StoredTagFiles.h"
#include "support/file_bytes.h"
#include "support/mutagen_peer.h"
#include "support/qstring_print.h"
#include "support/scripted_dialogs.h"
#include "support/xdg_sandbox.h"
#include "sample_files.h"

namespace {

// The ID3v2 frames as mutagen reads them, as JSON text; the ID3v1 tag is left out (mutagen
// would otherwise fill frames the ID3v2 tag lacks from it).
std::string mutagenFrames(const QString& file) {
  const QString script = QString::fromUtf8(peer::frameDumpScript)
                             .replace("ID3(sys.argv[1])", "ID3(sys.argv[1], load_v1=False)");
  const auto doc = peer::runMutagen(script, {file});
  if (!doc) return "<failed>";
  return QJsonDocument(doc->object().value("frames").toObject()).toJson().toStdString();
}

class StoredTags : public ::testing::Test {
 protected:
  XdgSandbox sandbox;
  QTemporaryDir dir;
  ScriptedDialogs dialogs;
  QString tags;

  void SetUp() override {
    ASSERT_TRUE(peer::haveMutagen()) << "python3-mutagen is needed (scripts/setup.sh)";
    tags = dir.filePath("tags/");
    QDir().mkpath(tags);
  }
  QString copy(const QString& fixture, const QString& name) {
    const QString path = dir.filePath(name);
    writeFile(path, readFileBytes(fixture));
    return path;
  }
  // Runs the export dialog over `files` into the tags folder with the boxes given.
  QStringList exportTags(const QStringList& files, bool id3v1 = true, bool id3v2 = true) {
    TExportTagsToolBaseForm form;
    for (const QString& f : files) form.AddFile(f);
    form.ChooseFolder = [this](QString& folder) {
      folder = tags;
      return true;
    };
    EXPECT_FALSE(form.OKButton->isEnabled());  // no destination yet
    form.SpeedButton1Click();
    EXPECT_TRUE(form.OKButton->isEnabled());
    form.ID31CheckBox->setChecked(id3v1);
    form.ID32CheckBox->setChecked(id3v2);
    form.OKButton->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    return form.Written;
  }
  QStringList storedFiles() const { return QDir(tags).entryList(QDir::Files, QDir::Name); }
};

TEST_F(StoredTags, ExportWritesTheTagsAloneAndNeverOverwritesAStoredFile) {
  const QString song = copy(kRich, "a.mp3");
  const QByteArray bytes = readFileBytes(song);
  exportTags({song});
  ASSERT_EQ(storedFiles(), (QStringList{"a.mp3.TG1", "a.mp3.TG2"}));
  // The ID3v1 record alone, byte for byte; the ID3v2 tag alone, whole and readable.
  EXPECT_EQ(readFileBytes(tags + "a.mp3.TG1"), bytes.right(128));
  const QString tg2 = tags + "a.mp3.TG2";
  EXPECT_EQ(StoredID3v2Problem(tg2), QString());
  EXPECT_EQ(mutagenFrames(tg2), mutagenFrames(song));
  EXPECT_EQ(readFileBytes(song), bytes) << "the export changed the audio file";

  // Later runs keep the earlier files and append one "(1)" per run.
  exportTags({song});
  exportTags({song});
  EXPECT_EQ(storedFiles(), (QStringList{"a.mp3.TG1", "a.mp3.TG1(1)(1).TG1", "a.mp3.TG1(1).TG1", "a.mp3.TG2",
                                        "a.mp3.TG2(1)(1).TG2", "a.mp3.TG2(1).TG2"}));
  EXPECT_EQ(readFileBytes(tags + "a.mp3.TG1(1)(1).TG1"), bytes.right(128));
}

// The destination field takes the folder as the user types it: it takes focus and typed
// text, OK waits for a folder, a folder that is not there (or not named by its whole path)
// is said and keeps the dialog open, and the folder typed (without its last "/") gets the
// stored files.
TEST_F(StoredTags, TheDestinationFolderCanBeTyped) {
  const QString song = copy(kRich, "a.mp3");
  TExportTagsToolBaseForm form;
  form.AddFile(song);
  form.ChooseFolder = [](QString&) {
    ADD_FAILURE() << "the folder dialog was opened";
    return false;
  };
  form.show();
  QApplication::setActiveWindow(&form);
  form.DestEdit->setFocus();
  ASSERT_TRUE(form.DestEdit->hasFocus());
  EXPECT_FALSE(form.OKButton->isEnabled());
  for (const QString& typed : {dir.filePath("missing"), QStringLiteral("tags")}) {
    SCOPED_TRACE(typed.toStdString());
    form.DestEdit->clear();
    QTest::keyClicks(form.DestEdit, typed);
    EXPECT_EQ(form.DestEdit->text(), typed);
    EXPECT_TRUE(form.OKButton->isEnabled());
    dialogs.shown.clear();
    form.OKButton->click();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].contains(typed) && dialogs.shown[0].contains("does not exist"))
        << dialogs.shown[0].toStdString();
    EXPECT_TRUE(form.isVisible()) << "the dialog closed on a folder that is not there";
  }
  form.DestEdit->clear();
  EXPECT_FALSE(form.OKButton->isEnabled());
  QString folder = tags;
  folder.chop(1);
  QTest::keyClicks(form.DestEdit, folder);
  QTest::keyClick(form.DestEdit, Qt::Key_Return);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(storedFiles(), (QStringList{"a.mp3.TG1", "a.mp3.TG2"}));
  EXPECT_EQ(form.Written, (QStringList{tags + "a.mp3.TG1", tags + "a.mp3.TG2"}));
}

TEST_F(StoredTags, ExportWritesOnlyTheKindsAFileHasAndTheBoxesAsk) {
  struct Case {
    const char* name;
    QString fixture;
    bool id3v1, id3v2;
    QStringList expected;
  } cases[] = {
      {"only an ID3v1 tag", kLyrics, true, true, {"s.mp3.TG1"}},
      {"no tag", kStream, true, true, {}},
      {"both boxes cleared", kRich, false, false, {}},
      {"ID3v2 only asked", kRich, false, true, {"s.mp3.TG2"}},
  };
  for (const Case& c : cases) {
    QDir(tags).removeRecursively();
    QDir().mkpath(tags);
    const QString song = copy(c.fixture, "s.mp3");
    exportTags({song}, c.id3v1, c.id3v2);
    EXPECT_EQ(storedFiles(), c.expected) << c.name;
  }
}

// Found by the fuzzer: an ID3v2 tag with no frame the program keeps (here a bare header)
// was exported as an empty ".TG2" file and listed as written.
TEST_F(StoredTags, ATagWithNothingToStoreWritesNoStoredFile) {
  const QString song = dir.filePath("s.mp3");
  writeFile(song, readFileBytes(QStringLiteral(VANTOR_TEST_DATA "/storedtags/bare-header.TG2")) + readFileBytes(kStream));
  EXPECT_EQ(exportTags({song}, false, true), QStringList());
  EXPECT_EQ(storedFiles(), QStringList());
}

TEST_F(StoredTags, TwoFilesOfOneNameGetTheFreeNameForTheSecond) {
  const QString first = copy(kRich, "one/a.mp3");
  const QString second = copy(kLyrics, "two/a.mp3");
  exportTags({first, second}, true, false);
  EXPECT_EQ(storedFiles(), (QStringList{"a.mp3.TG1", "a.mp3.TG1(1).TG1"}));
  EXPECT_EQ(readFileBytes(tags + "a.mp3.TG1(1).TG1"), readFileBytes(second).right(128));
}

// The import dialog driven as the user would: select each row, choose its files, OK.
class StoredTagImport : public StoredTags {
 protected:
  struct Row {
    QString audio, id3v1, id3v2;
  };
  std::vector<int> importTags(const std::vector<Row>& rows) {
    TImportTagsToolBaseForm form;
    for (const Row& r : rows) form.AddFile(r.audio);
    form.FillFileList();
    form.MakeCacheHandler = [] { return std::make_unique<TCacheHandler>(2048, false, false, nullptr, false); };
    QString next;
    form.ChooseFile = [&next](const QString&, QString& file) {
      file = next;
      return !next.isEmpty();
    };
    EXPECT_FALSE(form.SpeedButton1->isEnabled());  // nothing selected yet
    for (int i = 0; i < int(rows.size()); ++i) {
      form.FileListView->setCurrentItem(form.FileListView->topLevelItem(i));
      EXPECT_TRUE(form.SpeedButton1->isEnabled());
      next = rows[size_t(i)].id3v1;
      form.SpeedButton1Click();
      next = rows[size_t(i)].id3v2;
      form.SpeedButton2Click();
      EXPECT_EQ(form.ID31Edit->text(), rows[size_t(i)].id3v1);
      EXPECT_EQ(form.ID32Edit->text(), rows[size_t(i)].id3v2);
    }
    form.OKButton->click();
    return form.Committed;
  }
};

TEST_F(StoredTagImport, ExportedTagsImportedIntoAnUntaggedCopyGiveTheSameTags) {
  const QString source = copy(kRich, "a.mp3");
  const QString target = copy(kStream, "b.mp3");
  const QString untouched = copy(kStream, "c.mp3");
  const QByteArray audio = readFileBytes(kStream);
  exportTags({source});
  const QString tg1 = tags + "a.mp3.TG1", tg2 = tags + "a.mp3.TG2";
  EXPECT_EQ(importTags({{target, tg1, tg2}, {untouched, "", ""}}), std::vector<int>{0});

  EXPECT_EQ(mutagenFrames(target), mutagenFrames(source));
  const QByteArray result = readFileBytes(target);
  EXPECT_EQ(result.right(128), readFileBytes(source).right(128));
  EXPECT_TRUE(result.contains(audio)) << "the audio bytes changed";
  // The row without stored files stays as it was; the stored files stay where they were.
  EXPECT_EQ(readFileBytes(untouched), audio);
  EXPECT_TRUE(QFileInfo::exists(tg1) && QFileInfo::exists(tg2));
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("\n").toStdString();
}

TEST_F(StoredTagImport, AnID3v1FileAloneChangesOnlyTheID3v1Tag) {
  const QString source = copy(kLyrics, "a.mp3");
  const QString target = copy(kRich, "b.mp3");
  const std::string before = mutagenFrames(target);
  exportTags({source}, true, false);
  EXPECT_EQ(importTags({{target, tags + "a.mp3.TG1", ""}}), std::vector<int>{0});
  const QByteArray result = readFileBytes(target);
  const QByteArray original = readFileBytes(kRich);
  EXPECT_EQ(result.right(128), readFileBytes(source).right(128));
  EXPECT_EQ(result.left(result.size() - 128), original.left(original.size() - 128));
  EXPECT_EQ(mutagenFrames(target), before);
}

TEST_F(StoredTagImport, AStoredFileThatIsNoWholeTagIsReportedAndNotCommitted) {
  const QString source = copy(kRich, "a.mp3");
  exportTags({source});
  const QByteArray tg1 = readFileBytes(tags + "a.mp3.TG1");
  const QByteArray tg2 = readFileBytes(tags + "a.mp3.TG2");
  QByteArray wrongSize = tg2;
  wrongSize[9] = char(wrongSize[9] + 1);  // the header claims one byte more than the file has
  QByteArray noTag = tg1;
  noTag.replace(0, 3, "XYZ");
  struct Case {
    const char* name;
    QByteArray id3v1, id3v2;  // empty: none chosen
    const char* problem;
  } cases[] = {
      {"ID3v1 file one byte short", tg1.left(127), {}, "not 128 bytes"},
      {"ID3v1 file without TAG", noTag, {}, "does not begin with \"TAG\""},
      {"ID3v1 file with trailing bytes", tg1 + "x", {}, "not 128 bytes"},
      {"ID3v2 size not the file's", {}, wrongSize, "does not match"},
      {"ID3v2 file cut short", {}, tg2.left(tg2.size() - 1), "does not match"},
      {"ID3v2 file without a header", {}, tg1, "ID3v2 header"},
      {"a good ID3v2 file beside a bad ID3v1 file", tg1.left(100), tg2, "not 128 bytes"},
  };
  for (const Case& c : cases) {
    dialogs.shown.clear();
    const QString target = copy(kStream, "b.mp3");
    const QString v1 = dir.filePath("bad.TG1"), v2 = dir.filePath("bad.TG2");
    QFile::remove(v1), QFile::remove(v2);
    if (!c.id3v1.isEmpty()) writeFile(v1, c.id3v1);
    if (!c.id3v2.isEmpty()) writeFile(v2, c.id3v2);
    EXPECT_TRUE(importTags({{target, c.id3v1.isEmpty() ? "" : v1, c.id3v2.isEmpty() ? "" : v2}}).empty()) << c.name;
    EXPECT_EQ(readFileBytes(target), readFileBytes(kStream)) << c.name;
    ASSERT_EQ(dialogs.shown.size(), 1) << c.name;
    EXPECT_TRUE(dialogs.shown[0].startsWith(BadStoredTagFilesText())) << c.name;
    EXPECT_TRUE(dialogs.shown[0].contains(QString::fromUtf8(c.problem))) << c.name << ": "
                                                                          << dialogs.shown[0].toStdString();
  }
}

TEST_F(StoredTagImport, AnOggVorbisFileGetsNoID3Tag) {
  const QString source = copy(kRich, "a.mp3");
  const QString ogg = copy(QStringLiteral(VANTOR_TEST_DATA "/streams/vorbis_q0.ogg"), "b.ogg");
  exportTags({source});
  EXPECT_TRUE(importTags({{ogg, tags + "a.mp3.TG1", tags + "a.mp3.TG2"}}).empty());
  EXPECT_EQ(readFileBytes(ogg), readFileBytes(QStringLiteral(VANTOR_TEST_DATA "/streams/vorbis_q0.ogg")));
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].contains(ogg + ": an Ogg Vorbis file holds no ID3 tags"));
}

TEST(MakeFreeExportName, AppendsOneMoreMarkPerTakenName) {
  QTemporaryDir dir;
  const QString base = dir.filePath("a.mp3.TG1");
  EXPECT_EQ(MakeFreeExportName(base), base);
  writeFile(base, "x");
  EXPECT_EQ(MakeFreeExportName(base), dir.filePath("a.mp3.TG1(1).TG1"));
  writeFile(dir.filePath("a.mp3.TG1(1).TG1"), "x");
  EXPECT_EQ(MakeFreeExportName(base), dir.filePath("a.mp3.TG1(1)(1).TG1"));
}

}  // namespace
