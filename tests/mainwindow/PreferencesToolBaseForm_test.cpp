// The preferences dialog over a real settings file and standard database: what OK stores,
// what Cancel leaves alone, and the refusals that keep bad folders out of the settings.
#include "mainwindow/PreferencesToolBaseFormUnit.h"

#include <QAction>
#include <QApplication>
#include <QFileSystemModel>
#include <QTreeView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "controls/KZRFlatSpinEdit.h"
#include "controls/KZRHTMLColorEdit.h"
#include "controls/KZRSpeedButton.h"
#include "mainwindow/AddEditShortcutToolBaseFormUnit.h"
#include "core/RegVantor.h"
#include "core/SettingsWaitSign.h"
#include "core/TagColorValues.h"
#include "platform/registry.h"
#include "platform/secret.h"
#include "oquin/PellamPreferencesFormUnit.h"
#include "core/standard_database_fixture.h"
#include "support/folder_browser.h"
#include "support/fuse_mount.h"
#include "support/file_bytes.h"
#include "support/file_mark.h"
#include "support/read_only.h"
#include "support/screenshot.h"
#include "support/settings_file.h"
#include "support/settings_rewriter.h"
#include "support/settings_wait_sign.h"
#include "support/event_wait.h"

namespace {

using platform::RegValue;

class Preferences : public StandardDatabase {
 protected:
  void SetUp() override {
    StandardDatabase::SetUp();
    drives = {QStringLiteral("/dev/sr0"), QStringLiteral("/dev/sr1")};
    module = Start();
  }
  void TearDown() override { module.reset(); }

  std::unique_ptr<TPreferencesToolBaseForm> Open() {
    auto form = TToolBaseForm::CreateTool<TPreferencesToolBaseForm>(nullptr, module.get(), nullptr);
    form->LoadSettings();
    return form;
  }

  static std::optional<RegValue> Stored(const QString& relativeKey, const QString& name) {
    return StoredSetting(Key(relativeKey), name);
  }

  QString Folder(const QString& name) const { return sandbox.path() + "/chosen/" + name + "/"; }

  // Another program's 4,000 values in the settings file, "Base0" to "Base3999" under a key of
  // its own, each holding its number.
  void WriteOtherProgramsValues() {
    const QString other = QStringLiteral("Software\\Other Program");
    std::vector<std::pair<QString, RegValue>> values;
    for (int i = 0; i < 4000; ++i) values.emplace_back(QStringLiteral("Base%1").arg(i), RegValue::dword(quint32(i)));
    ASSERT_TRUE(reg.createKey(other));
    ASSERT_TRUE(reg.replaceAllValues(other, values));
  }

  std::unique_ptr<TStandardDatabaseDataModule> module;
};

// One bound control: how the test changes it, and the value OK must leave in the file.
struct Change {
  const char* control;
  std::function<void(TPreferencesToolBaseForm&, QWidget*)> change;
  const char* key;
  const char* value;
  std::function<RegValue(QWidget*)> expected;
};

RegValue text(const QString& s) { return RegValue::string(s); }
RegValue number(quint32 n) { return RegValue::dword(n); }

Change check(const char* control, const char* key, const char* value) {
  return {control, [](TPreferencesToolBaseForm&, QWidget* w) {
            auto* box = static_cast<QCheckBox*>(w);
            box->setChecked(!box->isChecked());
          },
          key, value, [](QWidget* w) { return number(static_cast<QCheckBox*>(w)->isChecked() ? 1 : 0); }};
}

Change edit(const char* control, const QString& typed, const char* key, const char* value) {
  return {control, [typed](TPreferencesToolBaseForm&, QWidget* w) { static_cast<QLineEdit*>(w)->setText(typed); },
          key, value, [typed](QWidget*) { return text(typed); }};
}

Change index(const char* control, int i, const char* key, const char* value) {
  return {control, [i](TPreferencesToolBaseForm&, QWidget* w) { static_cast<QComboBox*>(w)->setCurrentIndex(i); },
          key, value, [i](QWidget*) { return number(quint32(i)); }};
}

Change pick(const char* control, const QString& item, const char* key, const char* value) {
  return {control,
          [item](TPreferencesToolBaseForm&, QWidget* w) {
            auto* list = static_cast<QComboBox*>(w);
            list->setCurrentIndex(list->findText(item));
            ASSERT_GE(list->currentIndex(), 0) << item.toStdString();
          },
          key, value, [item](QWidget*) { return text(item); }};
}

Change radio(const char* firstOfGroup, const char* clicked, int id, const char* key, const char* value) {
  const QString name = QString::fromLatin1(clicked);
  return {firstOfGroup,
          [name](TPreferencesToolBaseForm& form, QWidget*) {
            QTest::mouseClick(form.findChild<QRadioButton*>(name), Qt::LeftButton);
          },
          key, value, [id](QWidget*) { return number(quint32(id)); }};
}

std::vector<Change> EveryBoundControl(const Preferences*, const std::function<QString(const QString&)>& folder) {
  return {
      edit("PlaylistExportFormatEdit", "Artist;Title", "Tools\\Playlist Export", "Info Format"),
      check("SaveInCompatibleModeCheckBox", "Preferences", "Compatible Mode"),
      check("TrueID323CheckBox", "Preferences", "True ID3v23"),
      check("ROOverrideCheckBox", "Preferences\\Cache", "Override Readonly"),
      check("AutoTotalTrackCheckBox", "Preferences", "Auto Total Track"),
      edit("TempPathLabeledEdit", folder("tmp"), "Preferences\\Paths", "Temporary"),
      edit("RecyclePathLabeledEdit", folder("recycle"), "Preferences\\Paths", "Recycle Bin"),
      edit("DTEPathLabeledEdit", folder("dte"), "Preferences\\Paths", "DTE"),
      edit("RENWPathLabeledEdit", folder("renw"), "Preferences\\Paths", "RENW"),
      edit("DBQPathLabeledEdit", folder("dbq"), "Preferences\\Paths", "DBQ"),
      edit("DLPicturedLabeledEdit", folder("pics"), "Preferences\\Paths", "DLPics"),
      edit("FN2TLabeledEdit", folder("fn2t"), "Wizards\\FN2T", "Template Path"),
      radio("TaskbarRadioButton", "TaskbarAndSystemTrayRadioButton", 2, "Preferences", "Systray Mode"),
      check("DisplayItalicCheckBox", "Preferences", "Italicize"),
      check("DisplayUnderlinedCheckBox", "Preferences", "Underline"),
      index("Picture1ComboBox", 5, "Preferences", "Pic Type 1"),
      index("Picture2ComboBox", 20, "Preferences", "Pic Type 2"),
      index("MP3EActionComboBox", 6, "MP3E", "Action"),
      check("RecurseDirsCheckBox", "MP3E", "Recurse SubDirs"),
      check("MP3EGridCheckBox", "MP3E", "Grid"),
      index("DBEActionComboBox", 4, "DBE", "Action"),
      check("DBRatingCheckBox", "Preferences", "Update tags DB rating"),
      check("DeleteDBEOnSyncCheckBox", "Preferences", "DBE Delete On Sync"),
      check("ReadAliasInfoCheckBox", "Preferences", "Read Alias Info"),
      check("DBEGridCheckBox", "DBE", "Grid"),
      check("CompressDBCheckBox", "DBE", "Compress Database"),
      pick("ActiveFieldComboBox", "Band/Orchestra", "DBE", "Active Field"),
      check("AlbumViewCacheCheckBox", "DBE", "Cache Album View"),
      check("AlbumViewSummaryCheckBox", "DBE", "Album View Summary"),
      index("PLMActionComboBox", 3, "Playlist Manager", "Action"),
      check("PLMReadtagsCheckBox", "Preferences", "Always Read Tags"),
      check("PLMGridCheckBox", "Playlist Manager", "Grid"),
      check("AlwaysSelectCheckBox", "Preferences", "Auto Select Items"),
      check("AutoTasksCheckBox", "Preferences", "Auto Show Tasks"),
      check("ShowTreeLinesCheckBox", "Preferences", "Show Tree Lines"),
      index("DTEPicFmt1ComboBox", 8, "Wizards\\Dynamic", "Pic 1 type"),
      index("DTEPicFmt2ComboBox", 9, "Wizards\\Dynamic", "Pic 2 type"),
      index("DTEPicFmt3ComboBox", 10, "Wizards\\Dynamic", "Pic 3 type"),
      {"TagPaddingTrackBar", [](TPreferencesToolBaseForm&, QWidget* w) { static_cast<QSlider*>(w)->setValue(8192); },
       "Preferences\\Cache", "PadSize", [](QWidget*) { return number(8192); }},
      pick("AudioCDComboBoxEx", "/dev/sr1", "Preferences", "CDAudioDrive"),
      check("ProxyActiveCheckBox", "Preferences", "Use Proxy"),
      edit("ProxyEdit", "proxy.example.org", "Preferences", "Proxy Adress"),
      {"ProxyPortSpinEdit", [](TPreferencesToolBaseForm&, QWidget* w) { static_cast<TKZRFlatSpinEdit*>(w)->SetValue(3128); },
       "Preferences", "Proxy Port", [](QWidget*) { return number(3128); }},
      edit("ProxyUserNameEdit", "listener", "Preferences", "Proxy USR"),
      edit("CDDBServerEdit", "http://cddb.example.org/~cddb/cddb.cgi", "Preferences", "CDDB Server"),
      edit("CDDBSubmitEdit", "http://cddb.example.org/~cddb/submit.cgi", "Preferences", "CDDB Submit Address"),
      edit("CDDBEmailEdit", "listener@example.org", "Preferences", "CDDB Email"),
      edit("CoverSiteEdit", "http://covers.example.org", "Preferences", "Cover Site"),
      edit("LyricsSiteEdit", "http://lyrics.example.org", "Preferences", "Lyrics Site"),
      edit("LyricsAdHostEdit", "ads.example.org", "Preferences", "Lyrics Ad Host"),
      edit("BiographySearchSiteEdit", "http://search.example.org", "Preferences", "Biography Search Site"),
      edit("BiographySiteEdit", "http://bio.example.org", "Preferences", "Biography Site"),
      edit("CoverDBLabeledEdit", folder("covers") + "covers.txt", "Preferences\\Paths", "CoverDB"),
      radio("PLM_CacheInBackgroundRadioButton", "PLM_AlwaysCacheRadioButton", 2, "Playlist Manager", "Cache Mode"),
  };
}

TEST_F(Preferences, EveryBoundControlIsStoredByOKAndCancelWritesNothing) {
  const auto folder = [this](const QString& name) { return Folder(name); };
  const std::vector<Change> changes = EveryBoundControl(this, folder);
  ASSERT_TRUE(QDir().mkpath(Folder("covers")));
  writeFile(Folder("covers") + "covers.txt", "Artist\r\nAlbum\r\nhttp://example.org/f.jpg\r\n\r\n");

  // Every bound control is in the table (the password has its own test below).
  {
    auto form = Open();
    QSet<QString> bound, listed{QStringLiteral("ProxyPasswordEdit")};
    for (QWidget* w : form->BoundControls()) bound << w->objectName();
    for (const Change& c : changes) listed << QString::fromLatin1(c.control);
    EXPECT_EQ(bound, listed);
    form->reject();
  }

  // Cancel: the file stays as it was, byte for byte.
  const QByteArray before = SettingsFileBytes();
  ASSERT_FALSE(before.isEmpty());
  {
    auto form = Open();
    EXPECT_EQ(SettingsFileBytes(), before) << "reading the settings a second time wrote to the file";
    for (const Change& c : changes) c.change(*form, form->findChild<QWidget*>(c.control));
    QTest::keyClicks(form->findChild<TKZRHTMLColorEdit*>("ced_OGG"), "FF0000");
    form->ProxyPasswordEdit->setText("secret-word");
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    EXPECT_EQ(form->result(), QDialog::Rejected);
  }
  EXPECT_EQ(SettingsFileBytes(), before);

  // OK: each value as stored in the file.
  auto form = Open();
  for (const Change& c : changes) {
    QWidget* w = form->findChild<QWidget*>(c.control);
    ASSERT_NE(w, nullptr) << c.control;
    c.change(*form, w);
  }
  QTest::mouseClick(form->OKButton, Qt::LeftButton);
  ASSERT_EQ(form->result(), QDialog::Accepted);
  for (const Change& c : changes) {
    const auto stored = Stored(c.key, c.value);
    ASSERT_TRUE(stored.has_value()) << c.control;
    EXPECT_EQ(*stored, c.expected(form->findChild<QWidget*>(c.control)))
        << c.control << " -> " << c.key << "\\" << c.value << ": " << stored->toText().toStdString();
  }
}

// The look-ups say "Set the value \"<name>\" under Preferences"; each name is a field here,
// labelled so, and OK stores what is typed under that very name.
TEST_F(Preferences, EveryLookUpSiteTheMessagesNameCanBeSetHere) {
  const QStringList names = {"Cover Site",     "Lyrics Site",    "Lyrics Ad Host",
                             "Biography Site", "Biography Search Site", "CDDB Server",
                             "CDDB Submit Address", "CDDB Email"};
  auto form = Open();
  form->show();
  for (const QString& name : names) {
    QLineEdit* field = nullptr;
    for (QLabel* label : form->findChildren<QLabel*>())
      if (label->text().remove(u'&').remove(u':') == name) field = qobject_cast<QLineEdit*>(label->buddy());
    ASSERT_NE(field, nullptr) << name.toStdString();
    form->PageControl1->setCurrentWidget(form->findChild<QWidget*>("InternetTabSheet"));
    EXPECT_TRUE(field->isVisible()) << name.toStdString();
    field->setText("http://" + QString(name).remove(u' ').toLower() + ".example.org/");
  }
  QTest::mouseClick(form->OKButton, Qt::LeftButton);
  ASSERT_EQ(form->result(), QDialog::Accepted);
  for (const QString& name : names) {
    const auto stored = Stored("Preferences", name);
    ASSERT_TRUE(stored) << name.toStdString();
    EXPECT_EQ(stored->toText(), "http://" + QString(name).remove(u' ').toLower() + ".example.org/");
  }
}

// The cover database is a file: a path that names none is refused with the reason, and the
// shipped empty database is what a fresh installation shows.
TEST_F(Preferences, TheCoverDatabaseIsAFileAndTheShippedOneIsTheDefault) {
  auto form = Open();
  const QString shipped = QCoreApplication::applicationDirPath() + "/vantor2-covers.txt";
  EXPECT_EQ(form->CoverDBLabeledEdit->text(), shipped);
  EXPECT_TRUE(QFileInfo(shipped).isFile());
  for (const QString& bad : {sandbox.path(), sandbox.path() + "/missing.txt", QString("covers.txt")}) {
    dialogs.shown.clear();
    form->CoverDBLabeledEdit->setText(bad);
    QTest::mouseClick(form->OKButton, Qt::LeftButton);
    EXPECT_NE(form->result(), QDialog::Accepted) << bad.toStdString();
    ASSERT_EQ(dialogs.shown.size(), 1) << bad.toStdString();
    EXPECT_TRUE(dialogs.shown[0].startsWith("The cover database cannot be used.\r\r")) << bad.toStdString();
  }
  form->CoverDBLabeledEdit->clear();  // no cover database at all is the user's to choose
  QTest::mouseClick(form->OKButton, Qt::LeftButton);
  EXPECT_EQ(form->result(), QDialog::Accepted);
}

TEST_F(Preferences, TypedOggColourIsStoredRedInTheLowByteUnderItsOwnName) {
  auto form = Open();
  auto* ogg = form->findChild<TKZRHTMLColorEdit*>("ced_OGG");
  ogg->setFocus();
  ogg->setCursorPosition(0);
  QTest::keyClicks(ogg, "FF0000");
  EXPECT_EQ(form->findChild<QFrame*>("PNL_OGG")->palette().color(QPalette::Window), QColor(255, 0, 0));
  form->OKButton->click();
  EXPECT_EQ(Stored("MP3E\\View\\Normal\\Colors", "Ogg"), number(255));
  // The Ogg pair is ninth in the dialog but tenth in the lists' order: the ID3v1 text
  // colour next to it keeps its own value.
  EXPECT_EQ(Stored("MP3E\\View\\Normal\\Colors", "TID31"), number(TagColorValues::Shipped(8)));
}

TEST_F(Preferences, AColourPanelChoiceGoesToItsOwnEditOnly) {
  auto form = Open();
  form->ChooseColor = [](const QColor&) { return std::optional<QColor>(QColor(0, 255, 0)); };
  QTest::mouseClick(form->findChild<QFrame*>("PNL_12L"), Qt::LeftButton);
  EXPECT_EQ(form->findChild<TKZRHTMLColorEdit*>("ced_12L")->text(), "00FF00");
  EXPECT_EQ(form->findChild<TKZRHTMLColorEdit*>("ced_2L")->text(), "E1F0FF");  // shipped 0x00fff0e1
  form->OKButton->click();
  EXPECT_EQ(Stored("MP3E\\View\\Normal\\Colors", "12L"), number(0x00ff00));
}

TEST_F(Preferences, MissingOrSystemColourShowsTheShippedColour) {
  const QString colors = TagColorValues::Key();
  ASSERT_TRUE(reg.createKey(colors));
  ASSERT_TRUE(reg.setValue(colors, "MIX", RegValue::dword(0x80000005)));  // a system colour
  ASSERT_TRUE(reg.setValue(colors, "L", RegValue::dword(0x00123456)));
  reg.deleteValue(colors, "Ogg");
  auto form = Open();
  EXPECT_EQ(form->findChild<TKZRHTMLColorEdit*>("ced_OGG")->text(), "E6E6FA");  // shipped 0x00fae6e6
  EXPECT_EQ(form->findChild<TKZRHTMLColorEdit*>("ced_MIX")->text(), "FFF0C8");  // shipped 0x00c8f0ff
  EXPECT_EQ(form->findChild<TKZRHTMLColorEdit*>("ced_L")->text(), "563412");
}

TEST_F(Preferences, PaddingBarShowsAndStoresItsPosition) {
  module->RegVantor->SetCachePadSize(4096);
  auto form = Open();
  EXPECT_EQ(form->lblTagPadding->text(), "(4096 bytes)");
  form->TagPaddingTrackBar->setValue(2048);
  EXPECT_EQ(form->lblTagPadding->text(), "(2048 bytes)");
  form->OKButton->click();
  EXPECT_EQ(Stored("Preferences\\Cache", "PadSize"), number(2048));
}

TEST_F(Preferences, UncheckingCompatibleModeDisablesTheV23BoxWhoseValueIsStillStored) {
  module->RegVantor->SetCompatibleMode(true);
  module->RegVantor->SetTrueID3v23(true);
  auto form = Open();
  EXPECT_TRUE(form->TrueID323CheckBox->isEnabled());
  QTest::mouseClick(form->SaveInCompatibleModeCheckBox, Qt::LeftButton);
  EXPECT_FALSE(form->TrueID323CheckBox->isEnabled());
  form->OKButton->click();
  EXPECT_EQ(Stored("Preferences", "Compatible Mode"), number(0));
  EXPECT_EQ(Stored("Preferences", "True ID3v23"), number(1));

  auto again = Open();
  EXPECT_FALSE(again->TrueID323CheckBox->isEnabled());
}

TEST_F(Preferences, ProxyPasswordIsMaskedAndNeverStoredInClear) {
  auto form = Open();
  EXPECT_EQ(form->ProxyPasswordEdit->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(form->ProxyPasswordEdit->isEnabled());  // no proxy in use yet
  QTest::mouseClick(form->ProxyActiveCheckBox, Qt::LeftButton);
  EXPECT_TRUE(form->ProxyPasswordEdit->isEnabled());
  form->ProxyPasswordEdit->setText("Sesame-Open-42");
  form->OKButton->click();
  EXPECT_FALSE(SettingsFileBytes().contains("Sesame-Open-42"));
  const auto stored = Stored("Preferences", "Proxy PWD");
  ASSERT_TRUE(stored.has_value());
  EXPECT_TRUE(platform::SecretStore::isProtected(stored->toText()));

  auto again = Open();
  EXPECT_EQ(again->ProxyPasswordEdit->text(), "Sesame-Open-42");
}

// OK stores every preference with one replacement of the settings file, not one per value:
// with a value of megabytes in the file, each replacement costs the whole file.
TEST_F(Preferences, OKWritesTheSettingsFileOnce) {
  auto form = Open();
  int replacements = 0;
  platform::setRegistryBeforeReplaceHook([&replacements] { ++replacements; });
  QTest::mouseClick(form->OKButton, Qt::LeftButton);
  platform::setRegistryBeforeReplaceHook({});
  ASSERT_EQ(form->result(), QDialog::Accepted);
  EXPECT_EQ(replacements, 1);
}

// Opening Preferences the first time fills in what the settings do not hold yet (the
// player's renderer settings, the shortcuts, ...): with one write of the settings file, not
// one per value -- each write costs the whole file.
TEST_F(Preferences, OpeningWritesTheSettingsFileAtMostOnce) {
  int replacements = 0;
  platform::setRegistryBeforeReplaceHook([&replacements] { ++replacements; });
  auto form = Open();
  platform::setRegistryBeforeReplaceHook({});
  EXPECT_LE(replacements, 1);
}

// Another program (an editor) saves the settings file in place just as OK is pressed: the
// file is empty for a moment, then written again. OK stores the preferences beside every
// value that program left, and the program's own keys stay: the empty file is no version
// to store the preferences into.
TEST_F(Preferences, OKWhileAnotherProgramRewritesTheFileInPlaceKeepsEveryOtherValue) {
  ASSERT_NO_FATAL_FAILURE(WriteOtherProgramsValues());
  auto form = Open();
  form->ProxyEdit->setText("proxy.example.org");

  QProcess editor;
  ASSERT_TRUE(StartStoppedRewrite(editor, platform::registryFile(platform::RegRoot::CurrentUser), 300))
      << "/usr/bin/python3 is needed";
  QTest::mouseClick(form->OKButton, Qt::LeftButton);
  ASSERT_TRUE(editor.state() == QProcess::NotRunning || editor.waitForFinished(kEventCeilingMs));
  EXPECT_EQ(editor.exitCode(), 0);
  ASSERT_EQ(form->result(), QDialog::Accepted);
  EXPECT_EQ(ValuesCountedByPython(platform::registryFile(platform::RegRoot::CurrentUser), QStringLiteral("Base")), 4000);
  EXPECT_EQ(Stored("Preferences", "Proxy Adress"), text("proxy.example.org"));
  EXPECT_EQ(TRegVantor::FirstMissingRegistryKey(), QString());
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
}

// OK while another program is in the middle of rewriting the settings file in place, paused
// with the file held open: the window shows that it waits, with a way to stop waiting, and
// keeps answering meanwhile. When that program finishes, the preferences are stored beside
// every value it wrote; when the user stops waiting, the save is refused with a message and
// the dialog stays open with what the user set -- and that program's values are all kept.
TEST_F(Preferences, OKWhileAnotherProgramIsRewritingTheFileShowsTheWaitAndKeepsAnswering) {
  ASSERT_NO_FATAL_FAILURE(WriteOtherProgramsValues());
  const QString settingsFile = platform::registryFile(platform::RegRoot::CurrentUser);
  const QString theirs = sandbox.path() + QStringLiteral("/theirs.reg");
  const struct {
    const char* name;
    bool stop;  // the user stops waiting; else the other program finishes
  } cases[] = {{"the other program finishes", false}, {"the user stops waiting", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString go = sandbox.path() + QStringLiteral("/go-%1").arg(c.stop);
    const QString proxy = QStringLiteral("proxy-%1.example.org").arg(c.stop);
    auto form = Open();
    form->show();
    form->ProxyEdit->setText(proxy);
    writeFile(theirs, WithNewValues(SettingsFileBytes(), QStringLiteral("Base")));
    QProcess rewriter;
    ASSERT_TRUE(StartPausedRewrite(rewriter, settingsFile, theirs, RewritePause::AfterALineEnd, go));

    TSettingsWaitSign waitSign;
    // Runs from the window's events while OK waits: counts them, and once the sign is up,
    // lets the other program go on or stops waiting.
    int answered = 0;
    bool signShown = false;
    QTimer events;
    events.setInterval(5);
    QObject::connect(&events, &QTimer::timeout, [&] {
      ++answered;
      QPushButton* stop = SettingsWaitStopButton();
      if (!stop) return;
      signShown = true;
      events.stop();
      if (c.stop)
        stop->click();
      else
        writeFile(go, "go");
    });
    events.start();
    dialogs.shown.clear();
    QTest::mouseClick(form->OKButton, Qt::LeftButton);
    events.stop();
    writeFile(go, "go");
    ASSERT_TRUE(rewriter.state() == QProcess::NotRunning || rewriter.waitForFinished(kEventCeilingMs));
    EXPECT_EQ(rewriter.exitCode(), 0);
    EXPECT_TRUE(signShown) << "the window showed no sign of the wait";
    EXPECT_GT(answered, 0);
    EXPECT_EQ(NewValuesCountedByPython(settingsFile, QStringLiteral("Base")), 4000);
    if (c.stop) {
      EXPECT_NE(form->result(), QDialog::Accepted);
      EXPECT_TRUE(form->isVisible());
      EXPECT_EQ(form->ProxyEdit->text(), proxy);
      ASSERT_EQ(dialogs.shown.size(), 1);
      EXPECT_TRUE(dialogs.shown[0].contains(settingsFile)) << dialogs.shown[0].toStdString();
      EXPECT_NE(Stored("Preferences", "Proxy Adress"), text(proxy));
    } else {
      EXPECT_EQ(form->result(), QDialog::Accepted);
      EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
      EXPECT_EQ(Stored("Preferences", "Proxy Adress"), text(proxy));
    }
    form->close();
  }
}

// The settings folder on a FUSE mount (bindfs, as sshfs would be), and another program
// rewriting the settings file in place through the folder behind the mount -- as another
// mount or another machine would -- paused after a line end, or right after emptying the
// file. No lease can see that program, and the file stands still; but it lacks what the
// window knows it held, as a rewrite stopped part way does. OK waits, showing so, and keeps
// answering: when that program goes on, the preferences are stored beside every value it
// wrote; when it does not within the wait, OK is refused with a message saying that another
// program is rewriting the file, nothing of the preferences is stored, and the dialog stays
// open with what the user set. Python counts every value where that program wrote them.
TEST_F(Preferences, OKOnAFuseMountWhileAnotherProgramRewritesTheFileBehindItWaitsForItOrSaysSo) {
  ASSERT_NO_FATAL_FAILURE(WriteOtherProgramsValues());
  const QString settingsFile = platform::registryFile(platform::RegRoot::CurrentUser);
  QTemporaryDir marked(BindfsMount::markedFolderTemplate());
  const QString backing = marked.filePath(QStringLiteral("backing"));
  const QString behind = backing + QStringLiteral("/") + QFileInfo(settingsFile).fileName();
  ASSERT_TRUE(QDir().mkpath(backing));
  writeFile(behind, SettingsFileBytes());
  BindfsMount mount(backing, QFileInfo(settingsFile).path());
  ASSERT_TRUE(mount.mounted()) << mount.error().toStdString();
  const QString theirs = marked.filePath(QStringLiteral("theirs.reg"));
  const struct {
    RewritePause pause;
    bool goesOn;  // that program goes on once the window shows the wait; else only after OK
  } cases[] = {{RewritePause::AfterALineEnd, true}, {RewritePause::AfterEmptying, true}, {RewritePause::AfterALineEnd, false}};
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(RewritePauseName(c.pause)) + (c.goesOn ? ", goes on" : ", stays paused"));
    const QString go = marked.filePath(QStringLiteral("go-%1").arg(run));
    const QString proxy = QStringLiteral("proxy-%1.example.org").arg(run++);
    auto form = Open();
    form->show();
    form->ProxyEdit->setText(proxy);
    writeFile(theirs, WithNewValues(readFileBytes(behind), QStringLiteral("Base")));
    QProcess rewriter;
    ASSERT_TRUE(StartPausedRewrite(rewriter, behind, theirs, c.pause, go));
    TSettingsWaitSign waitSign;
    int answered = 0;
    bool signShown = false;
    QTimer events;
    events.setInterval(5);
    QObject::connect(&events, &QTimer::timeout, [&] {
      ++answered;
      if (!SettingsWaitStopButton() || signShown) return;
      signShown = true;
      if (c.goesOn) writeFile(go, "go");
    });
    events.start();
    dialogs.shown.clear();
    QTest::mouseClick(form->OKButton, Qt::LeftButton);
    events.stop();
    const int result = form->result();
    writeFile(go, "go");
    ASSERT_TRUE(rewriter.state() == QProcess::NotRunning || rewriter.waitForFinished(kEventCeilingMs));
    EXPECT_EQ(rewriter.exitCode(), 0);
    EXPECT_TRUE(signShown) << "the window showed no sign of the wait";
    EXPECT_GT(answered, 0);
    EXPECT_EQ(NewValuesCountedByPython(behind, QStringLiteral("Base")), 4000);
    if (c.goesOn) {
      EXPECT_EQ(result, QDialog::Accepted) << dialogs.shown.join(u'\n').toStdString();
      EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
      EXPECT_TRUE(readFileBytes(behind).contains(proxy.toUtf8()));
    } else {
      EXPECT_NE(result, QDialog::Accepted);
      EXPECT_TRUE(form->isVisible());
      EXPECT_EQ(form->ProxyEdit->text(), proxy);
      ASSERT_EQ(dialogs.shown.size(), 1);
      EXPECT_TRUE(dialogs.shown[0].contains(QStringLiteral("is being rewritten by another program")))
          << dialogs.shown[0].toStdString();
      EXPECT_FALSE(readFileBytes(behind).contains(proxy.toUtf8()));
    }
    form->close();
  }
}

// A preference that cannot be stored refuses OK as a whole -- here another program removed
// the key one of them goes under: the message names it, and none of the other changes (a
// colour the user chose, a proxy) reaches the file. A save reported failed is no save.
TEST_F(Preferences, OKRefusedForOnePreferenceStoresNoneOfTheOthers) {
  auto form = Open();
  form->ColorEdits[0]->SetRGBColor(form->ColorEdits[0]->GetRGBColor() ^ 0x102030);
  form->ProxyEdit->setText(QStringLiteral("proxy.example.org"));
  ASSERT_TRUE(reg.deleteKey(Key(QStringLiteral("Wizards\\FN2T")))) << reg.errorString().toStdString();
  const QByteArray before = SettingsFileBytes();
  dialogs.shown.clear();
  QTest::mouseClick(form->OKButton, Qt::LeftButton);
  EXPECT_NE(form->result(), QDialog::Accepted);
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].contains(QStringLiteral("Template Path"))) << dialogs.shown[0].toStdString();
  EXPECT_EQ(SettingsFileBytes(), before) << "a change of the refused OK reached the file";
}

// A settings file marked immutable (chattr +i) or append-only (chattr +a) cannot be replaced,
// not even by root: OK is refused with a message naming the mark and how it comes off, not
// advice that cannot help (a read-only switch, a file being played).
TEST_F(Preferences, OKOnASettingsFileMarkedImmutableOrAppendOnlySaysWhatStopsIt) {
  const QString settingsFile = platform::registryFile(platform::RegRoot::CurrentUser);
  for (const char mark : {'i', 'a'}) {
    SCOPED_TRACE(std::string("chattr +") + mark);
    auto form = Open();
    form->ProxyEdit->setText(QStringLiteral("proxy-%1.example.org").arg(QChar::fromLatin1(mark)));
    const QByteArray before = SettingsFileBytes();
    FileMarkForTest marked(settingsFile, mark);
    ASSERT_TRUE(marked.ok()) << "chattr +" << mark << " failed on " << settingsFile.toStdString()
                             << ": the settings must lie on a file system that keeps such marks (ext4, tmpfs)";
    dialogs.shown.clear();
    QTest::mouseClick(form->OKButton, Qt::LeftButton);
    EXPECT_NE(form->result(), QDialog::Accepted);
    ASSERT_EQ(dialogs.shown.size(), 1);
    const QString says = mark == 'i' ? QStringLiteral("is marked immutable (chattr +i)")
                                     : QStringLiteral("is marked append-only (chattr +a)");
    EXPECT_TRUE(dialogs.shown[0].contains(says)) << dialogs.shown[0].toStdString();
    EXPECT_FALSE(dialogs.shown[0].contains(QStringLiteral("Override"))) << dialogs.shown[0].toStdString();
    EXPECT_EQ(SettingsFileBytes(), before);
    form->close();
  }
}

TEST_F(Preferences, NoChoiceWritesNothing) {
  // A tray mode outside 0..2 checks no button and stays; a drive not offered selects none
  // and stays; an unknown cache mode leaves "In background" checked.
  module->RegVantor->SetSystrayMode(7);
  module->RegVantor->SetCDAudioDrive("/dev/sr9");
  module->RegVantor->SetPlaylistManagerCacheMode(5);
  auto form = Open();
  for (QAbstractButton* b : form->SystrayGroup->buttons()) EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
  EXPECT_EQ(form->AudioCDComboBoxEx->count(), 2);
  EXPECT_EQ(form->AudioCDComboBoxEx->currentIndex(), -1);
  EXPECT_TRUE(form->PLM_CacheInBackgroundRadioButton->isChecked());
  form->OKButton->click();
  EXPECT_EQ(Stored("Preferences", "Systray Mode"), number(7));
  EXPECT_EQ(Stored("Preferences", "CDAudioDrive"), text("/dev/sr9"));
  EXPECT_EQ(Stored("Playlist Manager", "Cache Mode"), number(0));
}

TEST_F(Preferences, ACDImageCanBeTypedAsTheAudioCDDrive) {
  auto form = Open();
  ASSERT_TRUE(form->AudioCDComboBoxEx->isEditable()) << "only the drives found at start could be chosen";
  const QString image = QDir(sandbox.path()).filePath("discs/album.cue");
  form->AudioCDComboBoxEx->lineEdit()->selectAll();
  QTest::keyClicks(form->AudioCDComboBoxEx->lineEdit(), image);
  form->OKButton->click();
  EXPECT_EQ(Stored("Preferences", "CDAudioDrive"), text(image));
  auto again = Open();
  EXPECT_EQ(again->AudioCDComboBoxEx->currentText(), image);
}

TEST_F(Preferences, TrayModeButtonsActAsOneChoice) {
  module->RegVantor->SetSystrayMode(1);
  auto form = Open();
  EXPECT_TRUE(form->SystemTrayRadioButton->isChecked());
  QTest::mouseClick(form->TaskbarRadioButton, Qt::LeftButton);
  QTest::mouseClick(form->TaskbarRadioButton, Qt::LeftButton);  // a second click keeps it
  EXPECT_TRUE(form->TaskbarRadioButton->isChecked());
  EXPECT_FALSE(form->SystemTrayRadioButton->isChecked());
  EXPECT_FALSE(form->TaskbarAndSystemTrayRadioButton->isChecked());
}

TEST_F(Preferences, OKIsRefusedWhileAFolderCannotBeUsed) {
  const QString locked = sandbox.path() + "/locked";
  ASSERT_TRUE(QDir().mkpath(locked));
  ReadOnlyForTest readOnly(locked);
  ASSERT_TRUE(readOnly.ok()) << "the folder could not be made read-only";
  struct {
    const char* control;
    QString typed;
    const char* caption;
  } bad[] = {
      {"TempPathLabeledEdit", "", "Temporary Files"},
      {"RecyclePathLabeledEdit", "relative/bin/", "Recycle Bin"},
      {"DBQPathLabeledEdit", locked + "/", "Database Queries"},
      {"DTEPathLabeledEdit", locked + "/new/", "Dynamic Tag Editor Templates"},
  };
  for (const auto& b : bad) {
    auto form = Open();
    const QByteArray before = SettingsFileBytes();
    form->ProxyEdit->setText("changed");
    form->findChild<QLineEdit*>(b.control)->setText(b.typed);
    dialogs.shown.clear();
    form->OKButton->click();
    EXPECT_NE(form->result(), QDialog::Accepted) << b.control;
    ASSERT_EQ(dialogs.shown.size(), 1) << b.control;
    EXPECT_TRUE(dialogs.shown[0].contains(QString("\"%1\"").arg(b.caption))) << dialogs.shown[0].toStdString();
    EXPECT_EQ(SettingsFileBytes(), before) << b.control;
  }
  // A folder still to be made inside a writable one is fine.
  auto form = Open();
  form->TempPathLabeledEdit->setText(sandbox.path() + "/fresh/tmp/");
  form->OKButton->click();
  EXPECT_EQ(form->result(), QDialog::Accepted);
  EXPECT_EQ(Stored("Preferences\\Paths", "Temporary"), text(sandbox.path() + "/fresh/tmp/"));
}

// Runs `step` on the shortcut dialog once its modal loop runs.
void WhenShortcutDialogShown(std::function<void(TAddEditShortcutToolBaseForm&)> step) {
  QTimer::singleShot(0, [step] {
    TAddEditShortcutToolBaseForm* form = TAddEditShortcutToolBaseForm::Instance();
    ASSERT_NE(form, nullptr);
    step(*form);
  });
}

TEST_F(Preferences, ShortcutsChangeAtOnceAndSurviveCancel) {
  ASSERT_TRUE(module->AddShortcut("Music", "/srv/music"));
  auto form = Open();
  ASSERT_EQ(form->ShortcutsListView->topLevelItemCount(), 1);
  EXPECT_FALSE(form->actEditSC->isEnabled());

  WhenShortcutDialogShown([](TAddEditShortcutToolBaseForm& d) {
    EXPECT_EQ(d.windowTitle(), "Shortcuts");
    EXPECT_FALSE(d.OKButton->isEnabled());
    d.DisplayNameEdit->setText("Podcasts");
    EXPECT_FALSE(d.OKButton->isEnabled());
    d.PathEdit->setText("/srv/podcasts");
    EXPECT_TRUE(d.OKButton->isEnabled());
    d.OKButton->click();
  });
  form->actAddSC->trigger();
  ASSERT_EQ(form->ShortcutsListView->topLevelItemCount(), 2);
  EXPECT_EQ(form->ShortcutsListView->topLevelItem(1)->text(1), "/srv/podcasts");

  // A name in use is refused by the module and adds no row.
  WhenShortcutDialogShown([](TAddEditShortcutToolBaseForm& d) {
    d.DisplayNameEdit->setText("music");
    d.PathEdit->setText("/elsewhere");
    d.OKButton->click();
  });
  form->actAddSC->trigger();
  EXPECT_EQ(form->ShortcutsListView->topLevelItemCount(), 2);
  EXPECT_TRUE(dialogs.shown.contains("A shortcut with that name already exists."));

  form->ShortcutsListView->setCurrentItem(form->ShortcutsListView->topLevelItem(0));
  EXPECT_TRUE(form->actEditSC->isEnabled());
  WhenShortcutDialogShown([](TAddEditShortcutToolBaseForm& d) {
    EXPECT_EQ(d.DisplayNameEdit->text(), "Music");
    d.PathEdit->setText("/srv/audio");
    d.OKButton->click();
  });
  form->actEditSC->trigger();
  EXPECT_EQ(form->ShortcutsListView->topLevelItem(0)->text(1), "/srv/audio");

  form->Button2->click();
  EXPECT_EQ(module->GetShortcutPath("Music"), "/srv/audio");
  EXPECT_EQ(module->GetShortcutPath("Podcasts"), "/srv/podcasts");

  auto again = Open();
  again->ShortcutsListView->setCurrentItem(again->ShortcutsListView->topLevelItem(1));
  again->actDelSC->trigger();
  EXPECT_EQ(again->ShortcutsListView->topLevelItemCount(), 1);
  EXPECT_TRUE(module->GetShortcutPath("Podcasts").isEmpty());
}

}  // namespace

namespace {

// Each page shown in turn: its bound controls are visible and lie inside the window. The
// picture of each page is saved for a look.
TEST_F(Preferences, EveryPageShowsItsControlsInsideTheWindow) {
  auto form = Open();
  form->resize(form->sizeHint().expandedTo(QSize(560, 0)));
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), kEventCeilingMs));
  const QList<QWidget*> bound = form->BoundControls();
  int seen = 0;
  for (int i = 0; i < form->PageControl1->count(); ++i) {
    form->PageControl1->setCurrentIndex(i);
    QWidget* page = form->PageControl1->widget(i);
    QCoreApplication::processEvents();
    for (QWidget* w : bound) {
      if (!page->isAncestorOf(w)) continue;
      ++seen;
      EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
      const QRect inForm(w->mapTo(form.get(), QPoint(0, 0)), w->size());
      EXPECT_TRUE(form->rect().contains(inForm)) << w->objectName().toStdString();
    }
    const QString name = form->PageControl1->tabText(i).replace(' ', '_');
    EXPECT_TRUE(SaveScreenshot(form.get(), "preferences_" + name)) << name.toStdString();
  }
  EXPECT_EQ(seen, bound.size());
}

}  // namespace

namespace {

TEST_F(Preferences, BrowsedFolderIsPutInItsEditWithATrailingSlash) {
  const QString chosen = sandbox.path() + "/templates";
  ASSERT_TRUE(QDir().mkpath(chosen));
  auto form = Open();
  ChooseInFolderBrowser(chosen);
  QTest::mouseClick(form->findChild<QWidget*>("KZRSpeedButton4"), Qt::LeftButton);
  EXPECT_EQ(form->RENWPathLabeledEdit->text(), chosen + "/");
  EXPECT_NE(form->DTEPathLabeledEdit->text(), chosen + "/");

  // The shortcut dialog keeps the folder without one.
  TAddEditShortcutToolBaseForm shortcut;
  ChooseInFolderBrowser(chosen);
  QTest::mouseClick(shortcut.KZRSpeedButton1, Qt::LeftButton);
  EXPECT_EQ(shortcut.PathEdit->text(), chosen);
}

}  // namespace

namespace {

TEST_F(Preferences, OquinPageEmbedsTheRendererFormWhichOKSaves) {
  const QString key = QStringLiteral("Software\\Quorvel Design\\Oquin");
  platform::Registry reg;
  reg.createKey(key);
  reg.setValue(key, QStringLiteral("Enabled"), RegValue::dword(0));
  auto form = Open();
  auto* oquin = form->OquinTabSheet->findChild<TPellamPreferencesForm*>("PellamPreferencesForm");
  ASSERT_NE(oquin, nullptr);
  form->show();
  form->PageControl1->setCurrentWidget(form->OquinTabSheet);
  QCoreApplication::processEvents();
  EXPECT_TRUE(oquin->TemplateComboBox->isVisible());
  for (QWidget* hidden : std::initializer_list<QWidget*>{oquin->EnabledCheckBox, oquin->OKButton, oquin->CancelButton,
                                                         oquin->URLLabel, oquin->CreditsLabel, oquin->BottomBevel})
    EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
  oquin->ISOComboBox->setCurrentText(QStringLiteral("ISO-8859-2"));
  oquin->TemporaryEdit->setText(sandbox.path() + QStringLiteral("/pages/"));
  QTest::mouseClick(form->OKButton, Qt::LeftButton);
  ASSERT_EQ(form->result(), QDialog::Accepted);
  EXPECT_EQ(StoredSetting(key, QStringLiteral("ISO")), RegValue::string(QStringLiteral("ISO-8859-2")));
  EXPECT_EQ(StoredSetting(key, QStringLiteral("Temporary")), RegValue::string(sandbox.path() + QStringLiteral("/pages/")));
  EXPECT_EQ(StoredSetting(key, QStringLiteral("Enabled")), RegValue::dword(0)) << "embedded, Enabled is kept";
}

}  // namespace
