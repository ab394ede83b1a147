// The quick tag editor over files other programs tagged: the title is changed through the
// editor's own fields and apply, and independent readers (python3-mutagen, vorbiscomment)
// see nothing else changed. A tag that could not be read whole is not written over.
#include <QAction>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "controls/KZRComboBoxEx.h"
#include "explorer/QuickTagEditorFrame.h"
#include "support/editor_roundtrip.h"
#include "support/fake_main_form.h"
#include "support/file_bytes.h"
#include "support/qstring_print.h"
#include "support/scripted_dialogs.h"
#include "tags/CapitalizerUnit.h"

namespace {

class RoundTripMainForm : public FakeMainForm {
 public:
  QString temporaryFolder;
  TCapitalizerObject* capitalizer = nullptr;
  QString GetTemporaryFolder() override { return temporaryFolder; }
  int GetActiveViewKind() override { return ViewKind::FolderExplorer; }
  TCapitalizerObject* GetCapitalizer() override { return capitalizer; }
};

struct Row {
  QString fixture;
  bool saveID3v1;       // the editor's "Save ID3 v1.1 tag"
  bool useCapitalizer;  // the title passes the capitalizer and its word list when left
};

std::string nameOf(const Row& r) {
  return QStringLiteral("%1 v1:%2 capitalizer:%3").arg(r.fixture).arg(r.saveID3v1).arg(r.useCapitalizer).toStdString();
}

TEST(QuickTagEditorRoundTrip, ATitleEditChangesTheTitleAlone) {
  const Row rows[] = {
      {roundtrip::v23Many, false, false}, {roundtrip::v24Many, false, false},
      {roundtrip::v23Many, true, false},  {roundtrip::v24Many, true, false},
      {roundtrip::v23V24Frames, false, false},
      {roundtrip::v24Many, false, true},  {roundtrip::vorbisMany, true, false},
      {roundtrip::vorbisMany, false, true},
  };
  TCapitalizerObject capitalizer;
  TCapitalizerSettings settings;
  settings.Mode = 2;
  capitalizer.LoadSettings({QStringLiteral("Dj")}, {QStringLiteral("DJ")}, settings);

  for (const Row& row : rows) {
    SCOPED_TRACE(nameOf(row));
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    RoundTripMainForm main;
    main.temporaryFolder = dir.filePath("tmp") + "/";
    // The user's ID3v2 version is the file's: the save changes no frame for the version.
    main.writeID3v24 = row.fixture == roundtrip::v24Many;
    main.capitalizer = &capitalizer;
    const QString file = roundtrip::copyFixture(row.fixture, dir.path());
    const QJsonObject before = roundtrip::peerView(file);

    TQuickTagEditorFrame frame(nullptr, &main);
    frame.findChild<QAction*>("actSaveID31")->setChecked(row.saveID3v1);
    frame.findChild<QAction*>("actUseCapitalizer")->setChecked(row.useCapitalizer);
    frame.LoadFile(file);
    auto* title = frame.findChild<TKZRComboBoxEx*>("TitleComboBox");
    ASSERT_NE(title, nullptr);
    title->ChangeText(row.useCapitalizer ? QStringLiteral("new title by dj") : QStringLiteral("New Title"));
    if (row.useCapitalizer) emit title->OnComboExit();
    frame.actApply->trigger();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("\n").toStdString();
    EXPECT_TRUE(frame.Applied());

    const QJsonObject after = roundtrip::peerView(file);
    const bool ogg = row.fixture == roundtrip::vorbisMany;
    const QString titleKey = ogg ? QStringLiteral("TITLE") : QStringLiteral("TIT2");
    const QString expected = row.useCapitalizer ? QStringLiteral("New Title By DJ") : QStringLiteral("New Title");
    EXPECT_EQ(roundtrip::firstText(after, titleKey), expected);
    QStringList changed{titleKey};
    // The option asks for an ID3v1 tag beside the ID3v2 tag; it carries the new title.
    if (row.saveID3v1 && !ogg) {
      changed << QStringLiteral("(id3v1)");
      EXPECT_TRUE(QByteArray::fromHex(after.value("(id3v1)").toString().toLatin1()).startsWith("TAGNew Title"));
    }
    roundtrip::expectKeptExcept(before, after, changed, QStringLiteral("quick tag editor, ") + row.fixture);
  }
}

// Saved as ID3v2.3 (the "write ID3v2.4" preference off), a tag carries only frames that
// version defines: a v2.4 file's mood, recording time and several artists in their v2.3
// forms, no tagging time; a mood typed into a v2.3 file goes into the same form. The
// editor shows the mood again when it reads the file back.
TEST(QuickTagEditorRoundTrip, AnID3v23TagCarriesOnlyID3v23FramesAndTheMoodComesBack) {
  const struct {
    const QString& fixture;
    const char* mood;  // typed into the mood field; null: the title is changed
  } rows[] = {{roundtrip::v24Many, nullptr}, {roundtrip::v23Many, "Happy"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fixture.toStdString());
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    RoundTripMainForm main;
    main.temporaryFolder = dir.filePath("tmp") + "/";
    main.writeID3v24 = false;
    const QString file = roundtrip::copyFixture(row.fixture, dir.path());
    const QJsonObject before = roundtrip::peerView(file);
    {
      TQuickTagEditorFrame frame(nullptr, &main);
      frame.findChild<QAction*>("actSaveID31")->setChecked(false);
      frame.LoadFile(file);
      if (row.mood)
        frame.findChild<TKZRComboBoxEx*>("MoodKZRComboBoxEx")->ChangeText(QLatin1String(row.mood));
      else
        frame.findChild<TKZRComboBoxEx*>("TitleComboBox")->ChangeText(QStringLiteral("New Title"));
      frame.actApply->trigger();
      EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("\n").toStdString();
    }
    const QJsonObject after = roundtrip::peerView(file);
    EXPECT_EQ(after.value("(version)").toInt(), 3);
    EXPECT_EQ(roundtrip::framesNotInID3v23(after), QStringList());
    const QString mood = row.mood ? QLatin1String(row.mood) : QStringLiteral("Calm");
    EXPECT_EQ(roundtrip::firstText(after, "TXXX:MOOD"), mood);
    QStringList changed{"TXXX:MOOD"};
    if (row.mood) {
      // The mood field writes the other program's mood comment too, as in ID3v2.4; the
      // file's other comments stay.
      changed << "COMM:MusicMatch_Mood:eng";
    } else {
      EXPECT_EQ(roundtrip::firstText(after, "TIT2"), "New Title");
      changed << "TIT2" << roundtrip::expectV24ManyInID3v23Form(after);
    }
    roundtrip::expectKeptExcept(before, after, changed, QStringLiteral("quick tag editor, ID3v2.3"));

    TQuickTagEditorFrame again(nullptr, &main);
    again.LoadFile(file);
    EXPECT_EQ(again.findChild<TKZRComboBoxEx*>("MoodKZRComboBoxEx")->currentText(), mood);
  }
}

TEST(QuickTagEditorRoundTrip, ATagThatCouldNotBeReadWholeIsNotWrittenOver) {
  for (const QString& fixture : {roundtrip::v23BadId, roundtrip::v23Overrun}) {
    SCOPED_TRACE(fixture.toStdString());
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    RoundTripMainForm main;
    main.temporaryFolder = dir.filePath("tmp") + "/";
    const QString file = roundtrip::copyFixture(fixture, dir.path());
    const QByteArray before = readFileBytes(file);
    TQuickTagEditorFrame frame(nullptr, &main);
    frame.LoadFile(file);
    frame.findChild<TKZRComboBoxEx*>("TitleComboBox")->ChangeText(QStringLiteral("New Title"));
    frame.actApply->trigger();
    EXPECT_EQ(readFileBytes(file), before);
    EXPECT_FALSE(frame.Applied()) << "the user can try again";
    EXPECT_FALSE(dialogs.shown.isEmpty()) << "the refusal is reported";
  }
}

// "Save ID3 v1.1 tag" on a file whose ID3v2.4 tag is in Cyrillic, which ID3v1's character
// set cannot hold: the ID3v1 tag gets no '?' in place of the texts. Without an ID3v1 tag, the
// new one leaves those fields empty; the file's own ID3v1 tag keeps its values.
TEST(QuickTagEditorRoundTrip, AnID3v1TagGetsNoStandInsForTextsItCannotHold) {
  for (const QString& fixture : {roundtrip::v24Cyrillic, roundtrip::v24CyrillicID3v1}) {
    SCOPED_TRACE(fixture.toStdString());
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    RoundTripMainForm main;
    main.temporaryFolder = dir.filePath("tmp") + "/";
    main.writeID3v24 = true;
    const QString file = roundtrip::copyFixture(fixture, dir.path());
    const QJsonObject before = roundtrip::peerView(file);
    {
      TQuickTagEditorFrame frame(nullptr, &main);
      frame.findChild<QAction*>("actSaveID31")->setChecked(true);
      frame.LoadFile(file);
      frame.findChild<TKZRComboBoxEx*>("TitleComboBox")->ChangeText(QString::fromUtf8("Новая песня"));
      frame.actApply->trigger();
      EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("\n").toStdString();
      EXPECT_TRUE(frame.Applied());
    }
    const QJsonObject after = roundtrip::peerView(file);
    EXPECT_EQ(roundtrip::firstText(after, "TIT2"), QString::fromUtf8("Новая песня"));
    roundtrip::expectKeptExcept(before, after, {"TIT2", "(id3v1)"}, QStringLiteral("quick tag editor, ") + fixture);
    const QByteArray v1 = QByteArray::fromHex(after.value("(id3v1)").toString().toLatin1());
    if (fixture == roundtrip::v24CyrillicID3v1) {
      EXPECT_EQ(after.value("(id3v1)"), before.value("(id3v1)")) << "the file's ID3v1 values stay";
      continue;
    }
    if (v1.isEmpty()) continue;  // no ID3v1 tag written: nothing to hold stand-ins
    ASSERT_EQ(v1.size(), 128);
    EXPECT_FALSE(v1.mid(3, 122).contains('?')) << v1.toHex(' ').toStdString();
    for (const int at : {3, 33, 63}) EXPECT_EQ(v1.mid(at, 30), QByteArray(30, '\0')) << "field at " << at;
    EXPECT_EQ(v1.mid(97, 28), QByteArray(28, '\0')) << "comment";
    EXPECT_EQ(quint8(v1[126]), 3) << "the track, which ID3v1 holds";
  }
}

}  // namespace
