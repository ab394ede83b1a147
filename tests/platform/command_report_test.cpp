// The messages of one command told in one box: what a command reports meanwhile is gathered
// and shown once it ends, identical texts once with their count, the first ten of many and
// the count of the rest, of the most serious kind among them; questions go to the user at
// once; a gathering inside another hands its reports on.
#include <gtest/gtest.h>

#include <functional>

#include "platform/command_report.h"
#include "support/qstring_print.h"

namespace {

using platform::CommandReport;
using platform::MsgButton;
using platform::MsgType;

// Records every box the user would see, with its kind, and answers questions Yes.
struct Boxes final : platform::Dialogs {
  struct Shown {
    QString text;
    MsgType type;
    // True only for ShowMessage, which has no kind of its own. Its type is recorded as Custom, so
    // this flag is what tells it from a MessageDlg.
    bool plain;
    platform::MsgButtons buttons;
  };
  std::vector<Shown> shown;
  platform::Dialogs* previous;
  // Installs itself on construction and puts the previous dialogs back on destruction. A Boxes
  // must therefore be declared before the CommandReport it watches and outlive it, since the
  // report shows its box when its scope ends.
  Boxes() : previous(platform::setDialogs(this)) {}
  ~Boxes() override { platform::setDialogs(previous); }
  void ShowMessage(const QString& text) override { shown.push_back({text, MsgType::Custom, true, MsgButton::OK}); }
  MsgButton MessageDlg(const QString& text, MsgType type, platform::MsgButtons buttons) override {
    shown.push_back({text, type, false, buttons});
    // A box with OK alone is a report. Any other set of buttons counts as a question and gets Yes,
    // which lets a test see that the answer came back to the asker.
    return buttons == MsgButton::OK ? MsgButton::OK : MsgButton::Yes;
  }
  bool InputQuery(const QString&, const QString& prompt, QString& value) override {
    shown.push_back({prompt, MsgType::Custom, false, MsgButton::OK | MsgButton::Cancel});
    value = QStringLiteral("typed");
    return true;
  }
};

QString Numbered(int I) { return QStringLiteral("File %1 could not be read.").arg(I); }

TEST(CommandReport, ACommandsReportsBecomeOneMessageOnceItEnds) {
  struct Case {
    const char* name;
    // Gets the outer report so that a command can set its outcome. Most cases ignore it and speak
    // only through the platform's boxes.
    std::function<void(CommandReport&)> command;
    QString expected;  // the one box's text
    MsgType type;
  };
  // The expected head of the long case: reports 1 to 10, parted by a blank line, which is two
  // carriage returns. A count follows its text after a single one.
  const QString Ten = [] {
    QStringList Lines;
    for (int I = 1; I <= 10; ++I) Lines << Numbered(I);
    return Lines.join(QStringLiteral("\r\r"));
  }();
  const Case cases[] = {
      {"the same report for every file, once with its count",
       [](CommandReport&) {
         for (int I = 0; I < 1500; ++I) platform::infoBox(QStringLiteral("Could not locate the player"));
       },
       QStringLiteral("Could not locate the player\r(1500 times)"), MsgType::Information},
      {"many different reports: the first ten and the count of the rest",
       [](CommandReport&) {
         // 200 different texts: ten are shown and 200 - 10 = 190 are counted.
         for (int I = 1; I <= 200; ++I) platform::dialogs().MessageDlg(Numbered(I), MsgType::Warning, MsgButton::OK);
       },
       Ten + QStringLiteral("\r\r... and 190 more"), MsgType::Warning},
      {"what the command did first, the most serious kind of box",
       [](CommandReport& Report) {
         // Texts stand in the order they first came, so the repeated note stays ahead of the fault
         // and gets the count 2. The single error makes the whole box an error.
         platform::infoBox(QStringLiteral("A note."));
         platform::errorBox(QStringLiteral("A fault."));
         platform::infoBox(QStringLiteral("A note."));
         // Set last, yet it heads the box, because more than one text was gathered.
         Report.setOutcome(QStringLiteral("The changes were not saved."));
       },
       QStringLiteral("The changes were not saved.\r\rA note.\r(2 times)\r\rA fault."), MsgType::Error},
      {"a report within a report: identical texts keep the larger count",
       [](CommandReport&) {
         // Each inner report hands on 8 copies of the same text when it ends. The two readings are
         // not added up to 16: the larger count, 8, is kept, and the error made directly in the
         // outer report brings it to 9. The other text came once in each reading, so it stays at
         // one and shows no count.
         for (int Read = 0; Read < 2; ++Read) {
           CommandReport Inner;
           for (int I = 0; I < 8; ++I) platform::infoBox(QStringLiteral("Frame TXXX is broken."));
           platform::infoBox(QStringLiteral("19991 more frames are broken."));
         }
         platform::errorBox(QStringLiteral("Frame TXXX is broken."));
       },
       QStringLiteral("Frame TXXX is broken.\r(9 times)\r\r19991 more frames are broken."), MsgType::Error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Boxes boxes;
    {
      // The inner scope matters: the box appears when Report is destroyed, so the checks on the
      // text have to come after the brace.
      CommandReport Report;
      c.command(Report);
      EXPECT_TRUE(boxes.shown.empty()) << "nothing is shown before the command ends";
    }
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, c.expected);
    EXPECT_EQ(boxes.shown[0].type, c.type);
    EXPECT_EQ(boxes.shown[0].buttons, MsgButton::OK);
    // Compares addresses: once the report has ended, the current dialogs must be the very object
    // that was installed before it.
    EXPECT_EQ(&platform::dialogs(), &boxes) << "the seam is put back";
  }
}

// Four commands run one after another against the same Boxes. The first shows nothing and each of
// the others adds one box, so indexes 0 to 2 below belong to the second, third and fourth.
TEST(CommandReport, OneReportIsShownAsItWasMadeAndNoneShowsNothing) {
  Boxes boxes;
  {
    CommandReport Report;
    Report.setOutcome(QStringLiteral("Saved."));  // alone it says nothing
  }
  EXPECT_TRUE(boxes.shown.empty());
  {
    CommandReport Report;
    // A lone report is passed on by the same kind of call that made it, so the plain flag
    // survives.
    platform::dialogs().ShowMessage(QStringLiteral("Plain"));
  }
  {
    // One report says what happened in its own words: the outcome does not head it.
    CommandReport Report;
    Report.setOutcome(QStringLiteral("Not saved."));
    platform::dialogs().MessageDlg(QStringLiteral("Not saved: the folder cannot be written."), MsgType::Warning,
                                   MsgButton::OK);
  }
  {
    // An outcome of a kind is told alone.
    CommandReport Report;
    // Giving a kind is what makes an outcome worth a box by itself. Without one, as in the first
    // scope, it only heads other reports.
    Report.setOutcome(QStringLiteral("These files were not written: a.mp3"), MsgType::Warning);
  }
  ASSERT_EQ(boxes.shown.size(), 3u);
  EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Plain"));
  EXPECT_TRUE(boxes.shown[0].plain);
  EXPECT_EQ(boxes.shown[1].text, QStringLiteral("Not saved: the folder cannot be written."));
  EXPECT_EQ(boxes.shown[1].type, MsgType::Warning);
  EXPECT_EQ(boxes.shown[2].text, QStringLiteral("These files were not written: a.mp3"));
  EXPECT_EQ(boxes.shown[2].type, MsgType::Warning);
  EXPECT_FALSE(boxes.shown[2].plain);
}

TEST(CommandReport, QuestionsGoToTheUserAtOnceAndReportsWaitForTheEnd) {
  Boxes boxes;
  {
    CommandReport Report;
    platform::infoBox(QStringLiteral("Before the question."));
    // Yes is the answer Boxes gives, so getting it here shows that the question went through the
    // gathering and its answer came back.
    EXPECT_EQ(platform::dialogs().MessageDlg(QStringLiteral("Overwrite?"), MsgType::Confirmation,
                                             MsgButton::Yes | MsgButton::No),
              MsgButton::Yes);
    QString Value;
    EXPECT_TRUE(platform::dialogs().InputQuery(QStringLiteral("Name"), QStringLiteral("New name:"), Value));
    EXPECT_EQ(Value, QStringLiteral("typed"));
    platform::infoBox(QStringLiteral("After the question."));
    // Only the two questions are visible so far. The note made before them is still held back: a
    // question does not push out what was gathered.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Overwrite?"));
    EXPECT_EQ(boxes.shown[1].text, QStringLiteral("New name:"));
  }
  ASSERT_EQ(boxes.shown.size(), 3u);
  // Both notes share one box in the order they were made, although two questions were asked in
  // between.
  EXPECT_EQ(boxes.shown[2].text, QStringLiteral("Before the question.\r\rAfter the question."));
}

}  // namespace
