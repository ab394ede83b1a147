#pragma once
// The real main window as the user meets its folder explorer: shown, the library's and the
// playlists' views opened first, then the folder explorer on a folder of the user's songs
// with the columns the user chose in the column chooser. Rows are found by file name; a
// cell's text is what the list's model gives the view, the summary is the folder view's own.

#include <QFile>
#include <functional>

#include "core/KZRContainer.h"
#include "core/KZRListModel.h"
#include "core/SummaryFrameUnit.h"
#include "core/ViewBaseFrameUnit.h"
#include "core/settings_fixture.h"
#include "explorer/AdvancedTagEditorForm.h"
#include "explorer/AudioExplorerTreeFrame.h"
#include "main_form_fixture.h"
#include "mainwindow/ActionDataModuleUnit.h"
#include "mainwindow/MainFormView.h"
#include "support/mutagen_peer.h"
#include "tags/DateClass.h"

class ExplorerWindow : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    folder = TaggingFolder(QStringLiteral("Music"));
  }

  // The columns shown besides the shipped ones, as the column chooser stores them; before
  // OpenOnFolder, which lays the list out.
  void ShowColumns(const QStringList& Captions) {
    for (const QString& Caption : Captions)
      ASSERT_TRUE(reg.setValue(kExplorerViewKey + QStringLiteral("\\Visible"), Caption, platform::RegValue::dword(1)));
  }

  // A writable copy of Source in the folder, named Name.
  QString Copy(const QString& Source, const QString& Name) {
    const QString Path = folder + u'/' + Name;
    QFile::remove(Path);
    EXPECT_TRUE(QFile::copy(Source, Path)) << Path.toStdString();
    EXPECT_TRUE(QFile::setPermissions(Path, QFile::ReadOwner | QFile::WriteOwner));
    return Path;
  }

  void OpenOnFolder() {
    form = Open();
    form->show();
    form->actCreateDBExplorerView->trigger();
    form->actCreatePlaylistExplorerView->trigger();
    form->actCreateMP3ExplorerView->trigger();
    auto* view = dynamic_cast<TMainFormFolderView*>(form->View(ViewIndex::FolderExplorer));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->TreeFrame()->BrowseTo(folder));
    list = form->GetContainer(ViewIndex::FolderExplorer);
    ASSERT_NE(list, nullptr);
  }

  // Reads the folder again, as the View menu's Refresh does after files changed on disk.
  void Refresh() { form->View(ViewIndex::FolderExplorer)->Refresh(); }

  int Row(const QString& FileName) const { return RowOf(*list, FileName); }

  // The text the list shows in the row of FileName under the column Caption.
  QString Cell(const QString& FileName, const QString& Caption) const {
    const QAbstractItemModel* Model = list->Model();
    const int At = Row(FileName);
    if (At < 0) return QStringLiteral("(no row %1)").arg(FileName);
    for (int Column = 0; Column < Model->columnCount(); ++Column)
      if (Model->headerData(Column, Qt::Horizontal).toString() == Caption)
        return Model->index(At, Column).data().toString();
    return QStringLiteral("(no column %1)").arg(Caption);
  }

  // The row of FileName made the current, selected one, as a click makes it.
  void Select(const QString& FileName) {
    const int At = Row(FileName);
    ASSERT_GE(At, 0) << FileName.toStdString();
    SelectRow(*list, At);
    QCoreApplication::processEvents();
  }

  // The advanced tag editor on the selected file, opened as the Tools command opens it: Edit
  // runs on it, then the one file is saved and the editor closed.
  void SaveInTheEditor(const std::function<void(TAdvancedTagEditorForm&)>& Edit) {
    form->ActionDataModule->RunModal = [&](QDialog& Tool) {
      auto& Editor = dynamic_cast<TAdvancedTagEditorForm&>(Tool);
      Edit(Editor);
      Editor.actCloseOneFile->trigger();
      return Tool.result();
    };
    form->ActionDataModule->actATE->trigger();
    QCoreApplication::processEvents();
  }

  // The parts of a date in the user's date order, as the lists show every date.
  static QString InDateOrder(const char* Year, const char* Month, const char* Day) {
    QString Shown = TDateClass::System().DisplayPattern();
    return Shown.replace(QLatin1String("YYYY"), QLatin1String(Year))
        .replace(QLatin1String("MM"), QLatin1String(Month))
        .replace(QLatin1String("DD"), QLatin1String(Day));
  }

  TSummaryFrame* Summary() const {
    return form->View(ViewIndex::FolderExplorer)->Frame()->findChild<TSummaryFrame*>(QStringLiteral("SummaryFrame"));
  }

  QString folder;
  std::unique_ptr<TVantorMainForm> form;
  TKZRContainer* list = nullptr;
};
