/*
 * Drives the main form's handling of selected files on real copies of audio files, and compares
 * the results with the messages recorded in dialogs.shown. CheckSelection() makes sure that
 * something is selected and may ask first, ForEachFile() hands the selected files to a callback,
 * and GetSelectedFiles() collects their paths. The last two share one report of skipped files,
 * whose expected text Skipped() builds. Where a test compares several calls that show messages, it
 * clears dialogs.shown in between, so that each comparison sees its own messages.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/KZRContainer.h"
#include "core/MainFormTexts.h"
#include "main_form_fixture.h"
#include "support/qstring_print.h"

namespace {

const QString kOgg1 = QStringLiteral(VANTOR_TEST_DATA "/streams/vorbis_q0.ogg");
const QString kOgg2 = QStringLiteral(VANTOR_TEST_DATA "/streams/vorbis_mono22.ogg");
const QString kMpc = QStringLiteral(VANTOR_TEST_DATA "/streams/musepack_sv7.mpc");

// The break is \r\n here but a bare \r in the two texts below. The tests compare whole strings, so
// the difference counts.
const QString kSomeUnavailable =
    QStringLiteral("One or more files in the selection\r\nwere unavailable at the moment.");
const QString kNoneAvailable = QStringLiteral("The selection doesn't contain any\ravailable files.");
const QString kNoMPEG = QStringLiteral("The selection does not containt any\rMPEG files.");

class MainWindowSelection : public MainWindow {
 protected:
  // A failed ASSERT here keeps the test body from running, so the tests can use list without
  // checking it.
  void SetUp() override {
    MainWindow::SetUp();
    form = Open();
    list = form->GetActiveContainer();
    ASSERT_NE(list, nullptr);
  }
  // The list of copies of the files (each fill its own copies: the list knows the files
  // it ever listed).
  QStringList Fill(const QStringList& files) {
    list->Clear();
    QStringList copies;
    for (const QString& f : files) {
      // The counter runs on through the whole test, so the same source gets a new path in each
      // round: the first fill of two files makes 1- and 2-, the next 3- and 4-. QFile::copy()
      // would also refuse to overwrite an existing copy.
      copies << folder.filePath(QStringLiteral("%1-%2").arg(++copied).arg(QFileInfo(f).fileName()));
      EXPECT_TRUE(QFile::copy(f, copies.last()));
      list->AddFile(copies.last());
    }
    EXPECT_EQ(list->GetCount(), files.size());
    return copies;
  }
  // The tests dereference the result, so the path must be one that Fill() returned.
  TKZRNode* NodeOf(const QString& path) { return list->FindItem(path); }

  // Declared before form and so destroyed after it: the form is gone before the directory with its
  // files is deleted.
  QTemporaryDir folder;
  int copied = 0;
  std::unique_ptr<TVantorMainForm> form;
  TKZRContainer* list = nullptr;
};

TEST_F(MainWindowSelection, AnEmptyListIsRefusedWithOrWithoutItsMessage) {
  // The first argument turns the message on; the refusal itself is the same either way.
  EXPECT_FALSE(form->CheckSelection(false, true, true));
  EXPECT_TRUE(dialogs.shown.isEmpty());
  EXPECT_FALSE(form->CheckSelection(true, true, true));
  EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("No files loaded")});
}

TEST_F(MainWindowSelection, AQuestionSelectsTheAskedKindsWhenAutoSelectIsOff) {
  Stored()->SetAutoSelectItems(false);
  struct Case {
    QStringList files;
    platform::MsgButton answer;
    bool includeOgg;
    bool expected;
    int selected;
  };
  const Case cases[] = {
      {{kMp3, kOgg1}, platform::MsgButton::No, true, false, 0},
      {{kMp3, kOgg1}, platform::MsgButton::None, true, false, 0},  // closed without a button: No
      {{kOgg1, kOgg2}, platform::MsgButton::Yes, false, false, 0},
      {{kMp3, kOgg1, kMpc}, platform::MsgButton::Yes, false, true, 1},
      {{kMp3, kOgg1}, platform::MsgButton::Yes, true, true, 2},
  };
  for (const Case& c : cases) {
    // Each case has to start with nothing selected, because an existing selection would be
    // accepted without a question.
    Fill(c.files);
    dialogs.shown.clear();
    dialogs.answers = {c.answer};
    EXPECT_EQ(form->CheckSelection(true, c.includeOgg, false), c.expected) << c.files.join(u',').toStdString();
    // The question counts the whole list, not what will be selected: for an MP3, an Ogg and a
    // Musepack file with includeOgg off it says 3, yet 1 row ends up selected.
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("Select ALL %1 items?").arg(c.files.size())});
    EXPECT_EQ(list->GetSelectedCount(), c.selected);
  }
}

TEST_F(MainWindowSelection, AnExistingSelectionOrAutoSelectNeedsNoQuestion) {
  Fill({kMp3, kMp2, kOgg1});
  Stored()->SetAutoSelectItems(true);
  EXPECT_TRUE(form->CheckSelection(true, false, false));
  EXPECT_EQ(list->GetSelectedCount(), 2) << "MPEG files only";
  // Ogg files are allowed now, but the two MPEG files selected by the call before are enough, so
  // the third file is not added.
  EXPECT_TRUE(form->CheckSelection(true, true, true));
  EXPECT_EQ(list->GetSelectedCount(), 2) << "a selection is kept as it is";
  EXPECT_TRUE(dialogs.shown.isEmpty());
}

// The walk's report of skipped files names how many of the selected files it skipped, and
// which.
QString Skipped(const QString& sentence, const QStringList& files, int selected) {
  // The number of skipped files, not of selected ones, picks "was" or "were": one of three gives
  // "1 of 3 selected files was not found:", and then each path follows on its own line.
  return sentence + QStringLiteral("\r\r") +
         (files.size() == 1 ? QStringLiteral("1 of %1 selected files was not found:").arg(selected)
                            : QStringLiteral("%1 of %2 selected files were not found:").arg(files.size()).arg(selected)) +
         u'\r' + files.join(u'\r');
}

TEST_F(MainWindowSelection, TheWalkReportsUnavailableAndRejectedFiles) {
  struct Case {
    const char* name;
    bool includeUnavailable;
    bool secondUnavailable;
    bool accept;
    bool expected;
    int calls;
    QString sentence;  // the skipped files follow it
    QString message;
  };
  // With three files selected, skipping the second leaves two calls. If the callback rejects
  // everything the result is false, and the message depends on the skips: kNoMPEG when nothing was
  // skipped, the report with kNoneAvailable when something was.
  const Case cases[] = {
      {"all taken", false, false, true, true, 3, {}, {}},
      {"some unavailable", false, true, true, true, 2, kSomeUnavailable, {}},
      {"unavailable included", true, true, true, true, 3, {}, {}},
      {"all rejected", true, true, false, false, 3, {}, kNoMPEG},
      {"rejected and unavailable", false, true, false, false, 2, kNoneAvailable, {}},
  };
  const QStringList files = Fill({kMp3, kMp2, kOgg1});
  for (const Case& c : cases) {
    list->SelectAll();
    // Set in both directions for each case, since the node keeps its flag from the case before.
    // The file is still on disk, so the flag alone makes the walk skip it.
    NodeOf(files[1])->Data.Available = !c.secondUnavailable;
    dialogs.shown.clear();
    QStringList seen;
    QList<int> ids;
    const bool result = form->ForEachFile(c.includeUnavailable, [&](const QString& file, int id) {
      seen << file;
      ids << id;
      return c.accept;
    });
    EXPECT_EQ(result, c.expected) << c.name;
    EXPECT_EQ(seen.size(), c.calls) << c.name;
    // Compares with a list of c.calls entries of -1, so these files must all come with that id.
    EXPECT_EQ(ids, QList<int>(c.calls, -1)) << c.name;
    const QString message = c.sentence.isEmpty() ? c.message : Skipped(c.sentence, {files[1]}, 3);
    EXPECT_EQ(dialogs.shown, message.isEmpty() ? QStringList{} : QStringList{message}) << c.name;
  }
}

// Files another program deleted after the list was read: the walk finds them gone, leaves
// them out, marks their rows unavailable and says how many and which; the tool gets the
// others.
TEST_F(MainWindowSelection, TheWalkSkipsAndReportsFilesDeletedSinceTheListWasRead) {
  const QStringList files = Fill({kMp3, kOgg1, kMpc, kMp2});
  ASSERT_TRUE(QFile::remove(files[1]));
  ASSERT_TRUE(QFile::remove(files[2]));
  list->SelectAll();
  QStringList seen;
  EXPECT_TRUE(form->ForEachFile(false, [&](const QString& file, int) {
    seen << file;
    return true;
  }));
  EXPECT_EQ(seen, (QStringList{files[0], files[3]}));
  EXPECT_EQ(dialogs.shown, QStringList{Skipped(kSomeUnavailable, {files[1], files[2]}, 4)});
  // The flags were not touched by the test, so it is the walk that cleared them.
  EXPECT_FALSE(NodeOf(files[1])->Data.Available);
  EXPECT_FALSE(NodeOf(files[2])->Data.Available);
  EXPECT_TRUE(NodeOf(files[3])->Data.Available);

  // Nothing left: nothing taken, and the same report with the other sentence.
  ASSERT_TRUE(QFile::remove(files[0]));
  // The selection still holds all four rows. Two were marked unavailable by the first walk and two
  // are found gone only now, and the report names them together in list order.
  ASSERT_TRUE(QFile::remove(files[3]));
  dialogs.shown.clear();
  seen.clear();
  EXPECT_FALSE(form->ForEachFile(false, [&](const QString& file, int) {
    seen << file;
    return true;
  }));
  EXPECT_TRUE(seen.isEmpty());
  EXPECT_EQ(dialogs.shown, QStringList{Skipped(kNoneAvailable, files, 4)});
}

TEST_F(MainWindowSelection, SelectedFilesLeaveOutMissingOnesAndSayWhich) {
  const QStringList listed = Fill({kMp2, kMp3, kMpc});
  ASSERT_TRUE(QFile::remove(listed[1]));
  list->SelectAll();
  QStringList files;
  EXPECT_TRUE(form->GetSelectedFiles(files));
  EXPECT_EQ(files, (QStringList{listed[0], listed[2]})) << "Musepack files are kept";
  EXPECT_EQ(dialogs.shown, QStringList{Skipped(kSomeUnavailable, {listed[1]}, 3)});
  dialogs.shown.clear();
  list->SelectNone();
  // Row 1 is the deleted file, so the selection holds nothing that can be returned.
  list->Selection()->select(list->Model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // Unlike ForEachFile(), this returns true even when no file is left, so a caller has to look at
  // the list as well. The two paths from the call before are gone from it.
  EXPECT_TRUE(form->GetSelectedFiles(files));
  EXPECT_TRUE(files.isEmpty());
  EXPECT_EQ(dialogs.shown, QStringList{Skipped(kNoneAvailable, {listed[1]}, 1)});
}

// A long list of skipped files makes one box of readable length.
TEST_F(MainWindowSelection, AReportOfManySkippedFilesNamesTheFirstTen) {
  QStringList many;
  for (int i = 0; i < 12; ++i) many << QStringLiteral("/gone/%1.ogg").arg(i);
  // The heading keeps the full count of 12, the names run from /gone/0.ogg to /gone/9.ogg, and the
  // last line gives the remaining 12 - 10 = 2. Passing true picks the sentence for a selection
  // that is only partly unavailable.
  EXPECT_EQ(MainFormTexts::UnavailableFilesText(many, 24, true),
            kSomeUnavailable + QStringLiteral("\r\r12 of 24 selected files were not found:\r") +
                many.mid(0, 10).join(u'\r') + QStringLiteral("\r... and 2 more"));
}

}  // namespace
