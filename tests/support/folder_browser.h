#pragma once
// Answers the folder browser (TKZRFolderDialog's window) the way a user does, from outside
// its modal loop.

#include <QApplication>
#include <QDialog>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

// Once the folder browser is open: notes the folder it starts in (in *StartedIn when given),
// then chooses Folder in it and presses OK, or presses Cancel when Folder is empty.
inline void ChooseInFolderBrowser(const QString& Folder, QString* StartedIn = nullptr) {
  QTimer::singleShot(0, [Folder, StartedIn] {
    QDialog* browser = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "FolderBrowser" && w->isVisible()) browser = qobject_cast<QDialog*>(w);
    if (!browser) return ChooseInFolderBrowser(Folder, StartedIn);  // not open yet
    // The browser selects its starting folder first, in its own loop.
    QTimer::singleShot(0, browser, [browser, Folder, StartedIn] {
      auto* tree = browser->findChild<QTreeView*>("FolderTree");
      auto* model = qobject_cast<QFileSystemModel*>(tree->model());
      if (StartedIn) *StartedIn = model->filePath(tree->currentIndex());
      if (Folder.isEmpty()) return QTest::mouseClick(browser->findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
      tree->setCurrentIndex(model->index(Folder));
      QTest::mouseClick(browser->findChild<QPushButton*>("OKButton"), Qt::LeftButton);
    });
  });
}
