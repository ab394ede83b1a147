/*
 * Works the real modal dialogs of QtDialogs without a user. Each test first starts a repeating
 * timer and then calls the dialog method, which blocks in an event loop of its own; the timer
 * fires inside that loop, finds the active modal widget, reads it and presses a button, and so
 * lets the call return. The timer must be started before the call, since nothing after the call
 * runs while the dialog is open. What was seen is kept in captured locals and checked afterwards.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <bit>
#include <functional>

#include "core/QtDialogs.h"

namespace {

using platform::MsgButton;
using platform::MsgType;

// Acts on the message box once it is up (the box runs its own modal loop).
void WhenBoxShown(std::function<void(QMessageBox&)> act) {
  // The application owns the timer, so it lives on after this function has returned, and the
  // lambda keeps its own copy of act.
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      // The timer is in the middle of its own timeout signal, so it may only be deleted later. It
      // is stopped before act runs, so that act is called just once.
      poll->deleteLater();
      poll->stop();
      act(*box);
    }
  });
  poll->start(10);
}

// Captions can carry a mnemonic mark, as in "&Yes", which is dropped from a copy of the text
// before comparing. Returns null when no button has the text.
QAbstractButton* ButtonWithText(QMessageBox& box, const QString& text) {
  for (QAbstractButton* b : box.buttons())
    if (b->text().remove(u'&') == text) return b;
  return nullptr;
}

// Closing through the frame answers None even when the box has a Cancel button or a single OK,
// either of which QMessageBox by itself would report as the answer.
TEST(QtDialogs, AnswersTheButtonPressedAndNoneWhenClosedWithoutOne) {
  struct Case {
    platform::MsgButtons buttons;
    QString press;  // empty: close the box through its frame
    MsgButton expected;
  };
  const Case cases[] = {
      {MsgButton::Yes | MsgButton::No, QStringLiteral("No"), MsgButton::No},
      {MsgButton::Yes | MsgButton::No, QStringLiteral("Yes"), MsgButton::Yes},
      {MsgButton::Yes | MsgButton::No | MsgButton::Cancel, QString(), MsgButton::None},
      {MsgButton::OK, QString(), MsgButton::None},
      {MsgButton::Yes | MsgButton::All | MsgButton::No, QStringLiteral("All"), MsgButton::All},
  };
  QtDialogs dialogs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press.toStdString());
    QStringList offered;
    WhenBoxShown([&](QMessageBox& box) {
      for (QAbstractButton* b : box.buttons()) offered << b->text().remove(u'&');
      if (c.press.isEmpty()) box.close();
      else if (QAbstractButton* b = ButtonWithText(box, c.press)) b->click();
      else box.close();
    });
    EXPECT_EQ(dialogs.MessageDlg(QStringLiteral("Question?"), MsgType::Confirmation, c.buttons), c.expected);
    // The buttons asked for are a set of bits, so the number of bits set is the number of buttons
    // the box must offer: Yes, All and No make 3.
    EXPECT_EQ(offered.size(), std::popcount(c.buttons));
  }
}

TEST(QtDialogs, BoxShowsTextWithTheCaptionOfItsKind) {
  QtDialogs dialogs;
  QString title, text;
  WhenBoxShown([&](QMessageBox& box) {
    title = box.windowTitle();
    text = box.text();
    box.buttons().value(0)->click();
  });
  EXPECT_EQ(dialogs.MessageDlg(QStringLiteral("Disk full"), MsgType::Error, MsgButton::OK), MsgButton::OK);
  EXPECT_EQ(title, QStringLiteral("Error"));
  EXPECT_EQ(text, QStringLiteral("Disk full"));
  EXPECT_EQ(QtDialogs::CaptionFor(MsgType::Confirmation), QStringLiteral("Confirm"));
}

// A short message ("No files loaded") comes in a box as wide as its whole title needs, of
// every kind and from ShowMessage alike, never wider than the screen.
TEST(QtDialogs, AShortMessagesBoxShowsItsWholeTitle) {
  QtDialogs dialogs;
  const struct {
    const char* name;
    std::function<void()> show;
  } cases[] = {
      {"Information", [&] { dialogs.MessageDlg(QStringLiteral("No files loaded"), MsgType::Information, MsgButton::OK); }},
      {"Warning", [&] { dialogs.MessageDlg(QStringLiteral("No files loaded"), MsgType::Warning, MsgButton::OK); }},
      {"Confirm", [&] { dialogs.MessageDlg(QStringLiteral("Go?"), MsgType::Confirmation, MsgButton::Yes | MsgButton::No); }},
      {"ShowMessage", [&] { dialogs.ShowMessage(QStringLiteral("Done")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int width = 0, needed = 0, screen = 0;
    QString title;
    WhenBoxShown([&](QMessageBox& box) {
      title = box.windowTitle();
      // Size and screen have to be read here, while the box is still up.
      width = box.width();
      needed = QtDialogs::WidthForCaption(box);
      screen = box.screen()->availableGeometry().width();
      box.buttons().value(0)->click();
    });
    c.show();
    EXPECT_FALSE(title.isEmpty());
    // A title wider than the screen cannot be shown whole. On a screen 800 wide, a title needing
    // 900 is satisfied by a box of 760, and 800 is the limit.
    EXPECT_GE(width, std::min(needed, screen - 40)) << "the title \"" << title.toStdString() << "\" is cut";
    EXPECT_LE(width, screen);
  }
}

// The designed messages break their lines with carriage returns, which a box's plain text
// would show as spaces.
TEST(QtDialogs, DesignedLineBreaksBecomeLineFeeds) {
  QtDialogs dialogs;
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"Error opening main registry key.\r\rYou MUST reinstall", "Error opening main registry key.\n\nYou MUST reinstall"},
      {"To old.\r\n\r\nDetected: 3.7", "To old.\n\nDetected: 3.7"},
      {"One\nline each", "One\nline each"},
  };
  // "\r\n" must become one line feed and a lone "\r" one as well. Turning each "\r" into a line
  // feed without regard to pairs would make four out of "\r\n\r\n" instead of two.
  for (const auto& c : cases) {
    QString text;
    WhenBoxShown([&](QMessageBox& box) {
      text = box.text();
      box.buttons().value(0)->click();
    });
    dialogs.MessageDlg(QString::fromUtf8(c.text), MsgType::Error, MsgButton::OK);
    EXPECT_EQ(text, QString::fromUtf8(c.shown));
  }
}

// The list chooser: OK only with a selection; the row chosen, or nothing on Cancel.
TEST(QtDialogs, ChooserAnswersTheRowPickedAndNothingOnCancel) {
  QtDialogs dialogs;
  const QStringList items{QStringLiteral("Band / Album (rock)"), QStringLiteral("Other / Record (jazz)")};
  for (const bool pick : {true, false}) {
    int preselected = -1;
    bool okWithoutSelection = true;
    auto* poll = new QTimer(qApp);
    // The locals can be captured by reference because ChooseItem does not return before this has
    // closed the dialog.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, pick, &preselected, &okWithoutSelection] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      poll->deleteLater();
      poll->stop();
      auto* list = dialog->findChild<QListWidget*>(QStringLiteral("ChoiceListBox"));
      auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("OKButton"));
      ASSERT_TRUE(list && ok);
      preselected = list->currentRow();
      // Row -1 clears the current row, after which OK has to be disabled.
      list->setCurrentRow(-1);
      okWithoutSelection = ok->isEnabled();
      if (!pick) return dialog->reject();
      list->setCurrentRow(1);
      ok->click();
    });
    poll->start(10);
    // The 0 passed in is also the row expected to be preselected.
    int index = 0;
    EXPECT_EQ(dialogs.ChooseItem(QStringLiteral("CDDB"), QStringLiteral("Choose one:"), items, index), pick);
    EXPECT_EQ(preselected, 0);
    EXPECT_FALSE(okWithoutSelection);
    EXPECT_EQ(index, pick ? 1 : 0) << "a cancel leaves the index as it was";
  }
}

// A name typed without an extension takes the one of the kind of file chosen in the
// dialog's list, not always the first kind's.
TEST(QtDialogs, ASavedNameTakesTheExtensionOfTheKindChosen) {
  QTemporaryDir dir;
  QtDialogs dialogs;
  for (const bool pdf : {false, true}) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, pdf, &dir] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      poll->deleteLater();
      poll->stop();
      dialog->setDirectory(dir.path());
      // These are the object names Qt gives the children of its own file dialog; a native dialog
      // of the desktop has no such children.
      auto* kinds = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_TRUE(kinds && name);
      if (pdf) {
        kinds->setFocus();
        // A key press makes the combo box emit activated, which the file dialog listens to.
        // Setting the index from code would change the text without that signal.
        QTest::keyClick(kinds, Qt::Key_Down);  // as the user picks the second kind
        ASSERT_EQ(kinds->currentText(), QStringLiteral("PDF Files (*.pdf)"));
      }
      name->setText(QStringLiteral("report"));
      // accept is protected in QFileDialog, so it is called by name through the meta-object.
      QMetaObject::invokeMethod(dialog, "accept");  // as the Save button does
    });
    poll->start(10);
    QString file;
    // "txt" is the default extension, and the filter is a list of label and pattern pairs divided
    // by bars. With the PDF kind chosen, "report" must still become "report.pdf".
    ASSERT_TRUE(dialogs.SaveFileName(QStringLiteral("Select a filename"), QStringLiteral("txt"),
                                     QStringLiteral("Text Files (*.txt)|*.txt|PDF Files (*.pdf)|*.pdf"), file));
    EXPECT_EQ(file, dir.filePath(pdf ? QStringLiteral("report.pdf") : QStringLiteral("report.txt")));
  }
}

}  // namespace
