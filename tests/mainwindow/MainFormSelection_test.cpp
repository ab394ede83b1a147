#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/KZRContainer.h"
#include "main_form_fixture.h"
#include "support/qstring_print.h"

namespace {

const QString kOgg1 = QStringLiteral(VANTOR_TEST_DATA "/streams/vorbis_q0.ogg");
const QString kOgg2 = QStringLiteral(VANTOR_TEST_DATA "/streams/vorbis_mono22.ogg");
const QString kMpc = QStringLiteral(VANTOR_TEST_DATA "/streams/musepack_sv7.mpc");

const QString kSomeUnavailable =
    QStringLiteral("One or more files in the selection\r\nwere unavailable at the moment.");
const QString kNoneAvailable = QStringLiteral("The selection doesn't contain any\ravailable files.");
const QString kNoMPEG = QStringLiteral("The selection does not containt any\rMPEG files.");

class MainWindowSelection : public MainWindow {
 protected:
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
      copies << folder.filePath(QStringLiteral("%1-%2").arg(++copied).arg(QFileInfo(f).fileName()));
      EXPECT_TRUE(QFile::copy(f, copies.last()));
      list->AddFile(copies.last());
    }
    EXPECT_EQ(list->GetCount(), files.size());
    return copies;
  }
  TKZRNode* NodeOf(const QString& path) { return list->FindItem(path); }

  QTemporaryDir folder;
  int copied = 0;
  std::unique_ptr<TVantorMainForm> form;
  TKZRContainer* list = nullptr;
};

TEST_F(MainWindowSelection, AnEmptyListIsRefusedWithOrWithoutItsMessage) {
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
    Fill(c.files);
    dialogs.shown.clear();
    dialogs.answers = {c.answer};
    EXPECT_EQ(form->CheckSelection(true, c.includeOgg, false), c.expected) << c.files.join(u',').toStdString();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("Select ALL %1 items?").arg(c.files.size())});
    EXPECT_EQ(list->GetSelectedCount(), c.selected);
  }
}

TEST_F(MainWindowSelection, AnExistingSelectionOrAutoSelectNeedsNoQuestion) {
  Fill({kMp3, kMp2, kOgg1});
  Stored()->SetAutoSelectItems(true);
  EXPECT_TRUE(form->CheckSelection(true, false, false));
  EXPECT_EQ(list->GetSelectedCount(), 2) << "MPEG files only";
  EXPECT_TRUE(form->CheckSelection(true, true, true));
  EXPECT_EQ(list->GetSelectedCount(), 2) << "a selection is kept as it is";
  EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(MainWindowSelection, TheWalkReportsUnavailableAndRejectedFiles) {
  struct Case {
    const char* name;
    bool includeUnavailable;
    bool secondUnavailable;
    bool accept;
    bool expected;
    int calls;
    QString message;
  };
  const Case cases[] = {
      {"all taken", false, false, true, true, 3, QString()},
      {"some unavailable", false, true, true, true, 2, kSomeUnavailable},
      {"unavailable included", true, true, true, true, 3, QString()},
      {"all rejected", true, true, false, false, 3, kNoMPEG},
      {"rejected and unavailable", false, true, false, false, 2, kNoneAvailable},
  };
  const QStringList files = Fill({kMp3, kMp2, kOgg1});
  for (const Case& c : cases) {
    list->SelectAll();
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
    EXPECT_EQ(ids, QList<int>(c.calls, -1)) << c.name;
    EXPECT_EQ(dialogs.shown, c.message.isEmpty() ? QStringList{} : QStringList{c.message}) << c.name;
  }
}

TEST_F(MainWindowSelection, SelectedFilesLeaveOutMissingOnes) {
  const QStringList listed = Fill({kMp2, kMp3, kMpc});
  ASSERT_TRUE(QFile::remove(listed[1]));
  list->SelectAll();
  QStringList files;
  EXPECT_TRUE(form->GetSelectedFiles(files));
  EXPECT_EQ(files, (QStringList{listed[0], listed[2]})) << "Musepack files are kept";
}

}  // namespace
