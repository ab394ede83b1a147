// Small things a new user meets in the first hour, each through the real main window on a
// fresh settings tree, rendered on the offscreen platform where a picture shows them: the
// tool bars' context menu, the menus' access keys beside the quick tag editor, the
// statistics window at the size it opens with, the side pane's width after a restart, the
// folder behind the damaged-tag warning of the start, and the capitalizer's add box.

#include <gtest/gtest.h>

#include <QApplication>
#include <QBarCategoryAxis>
#include <QChartView>
#include <QContextMenuEvent>
#include <QGraphicsTextItem>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "core/QtDialogs.h"
#include "core/VantorDataModule.h"
#include "core/ViewBaseFrameUnit.h"
#include "explorer/AudioExplorerTreeFrame.h"
#include "explorer/KZRMP3Container.h"
#include "explorer/QuickTagEditorFrame.h"
#include "library/StatisticsToolBaseFormUnit.h"
#include "main_form_fixture.h"
#include "mainwindow/ActionDataModuleUnit.h"
#include "mainwindow/ControlBar.h"
#include "mainwindow/MainFormCommands.h"
#include "mainwindow/MainFormView.h"
#include "mainwindow/PlayerControlsUnit.h"
#include "support/event_wait.h"
#include "support/qstring_print.h"
#include "templates/WordReplacerToolBaseFormUnit.h"

namespace {

class FirstStartDetails : public MainWindow {
 protected:
  // Created, shown and through its first activation, as the program starts.
  std::unique_ptr<TVantorMainForm> OpenShown() {
    auto form = Create();
    form->show();
    form->FirstActivation();
    Settle();
    return form;
  }

  // Copies of the lame-made sample, tagged by python3-mutagen with an artist and a title each.
  static QStringList WriteSongs(const QString& folder, const QStringList& artists) {
    QStringList names;
    for (int i = 0; i < artists.size(); ++i) names << QStringLiteral("%1.mp3").arg(i + 1, 3, 10, QLatin1Char('0'));
    const QStringList files = CopiesIn(folder, kMp3, names);
    const PeerResult r = runPython(R"(
import sys
from mutagen.id3 import ID3, TPE1, TIT2
half = len(sys.argv[1:]) // 2
for f, artist in zip(sys.argv[1:1 + half], sys.argv[1 + half:]):
    t = ID3()
    t.add(TPE1(encoding=3, text=artist))
    t.add(TIT2(encoding=3, text="Song"))
    t.save(f)
)",
                                   files + artists);
    EXPECT_TRUE(r.ran && r.exitCode == 0) << r.err.toStdString();
    return files;
  }

  // The folder explorer on Folder, its rows read.
  static TKZRContainer* Browse(TVantorMainForm& form, const QString& folder) {
    auto* tree = Named<TAudioExplorerTreeFrame>(form, "AudioExplorerTreeFrame1");
    EXPECT_TRUE(tree && tree->BrowseTo(folder));
    auto* list = dynamic_cast<TKZRMP3Container*>(form.GetContainer(ViewIndex::FolderExplorer));
    EXPECT_TRUE(list && QTest::qWaitFor([&] { return !list->IsBusy() && !list->IsLoading() && list->GetCount() > 0; },
                                        kEventCeilingMs));
    return list;
  }

  // The popup menu a right click at the middle of Widget opens (the click goes to the
  // control under the mouse there, and from it to those below it).
  static QMenu* ContextMenuOver(TVantorMainForm& form, QWidget* widget) {
    const QPoint at = widget->mapTo(&form, widget->rect().center());
    QWidget* under = form.childAt(at);
    if (!under) under = &form;
    QContextMenuEvent event(QContextMenuEvent::Mouse, under->mapFrom(&form, at), form.mapToGlobal(at));
    QApplication::sendEvent(under, &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }

  // The menu that Alt+Key opens (closed again at once); empty when none opens.
  static QString MenuOpenedBy(QWidget& window, Qt::Key key) {
    QString opened;
    bool released = false;
    QList<QMetaObject::Connection> watches;
    for (QMenu* menu : window.findChildren<QMenu*>())
      watches << QObject::connect(menu, &QMenu::aboutToShow, menu, [&opened, menu] {
        opened = menu->objectName();
        QMetaObject::invokeMethod(menu, &QMenu::close, Qt::QueuedConnection);
      });
    // The menu button's press ends a moment after its menu closed: the next key waits for it.
    for (QToolButton* button : window.findChildren<QToolButton*>())
      if (button->menu()) watches << QObject::connect(button, &QToolButton::released, [&released] { released = true; });
    TypeInFront(window, key);
    const bool seen = QTest::qWaitFor(
        [&] { return !opened.isEmpty() && released && !QApplication::activePopupWidget(); }, kEventCeilingMs);
    for (const QMetaObject::Connection& watch : watches) QObject::disconnect(watch);
    if (!seen && QApplication::focusWidget())
      ADD_FAILURE() << "the focus is on " << QApplication::focusWidget()->metaObject()->className() << " "
                    << QApplication::focusWidget()->objectName().toStdString();
    return opened;
  }

  // The user types Alt+Key into the window in front. (The offscreen platform has no window
  // manager to give the activation back to the window when a menu closes.)
  static void TypeInFront(QWidget& window, Qt::Key key) {
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; }, kEventCeilingMs));
    QTest::keyClick(&window, key, Qt::AltModifier);
  }

  // The access keys of the controls the window shows: buttons by their captions, labels
  // by theirs when they lead to a field. Each is listed with the controls that carry it.
  static QMap<QString, QStringList> ShownAccessKeys(QWidget& window) {
    QMap<QString, QStringList> keys;
    for (QWidget* w : window.findChildren<QWidget*>()) {
      if (!w->isVisible()) continue;
      QString text;
      if (auto* button = qobject_cast<QAbstractButton*>(w))
        text = button->text();
      else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
        text = label->text();
      const QKeySequence key = QKeySequence::mnemonic(text);
      if (!key.isEmpty()) keys[key.toString()] << text;
    }
    return keys;
  }
};

// A right click on the player bar (or on the menu bar) offers every band of the control bar
// by its name; unchecking one hides that band alone, and it stays hidden when another view
// brings its tool bars, until it is checked again.
TEST_F(FirstStartDetails, TheToolBarsMenuNamesEveryBandAndHidesOnlyTheOneChosen) {
  auto form = OpenShown();
  TPlayerControls* player = form->PlayerDIBImageContainer;
  auto* bar = Named<TControlBar>(*form, "MainControlBar");
  ASSERT_TRUE(player && bar);
  for (QWidget* over : {static_cast<QWidget*>(player->PlayerStatusLabel), Named<QWidget>(*form, "MenuToolBar"),
                        Named<QWidget>(*form, "ToolbarHostPanel"), static_cast<QWidget*>(form->menuBar())}) {
    QMenu* menu = ContextMenuOver(*form, over);
    ASSERT_NE(menu, nullptr) << over->objectName().toStdString();
    Settle();
    Shoot(*menu, "tool_bars_menu");
    QStringList captions;
    for (QAction* item : menu->actions()) {
      EXPECT_FALSE(item->text().isEmpty()) << "an item without a caption";
      EXPECT_TRUE(item->isChecked()) << item->text().toStdString();
      captions << item->text();
    }
    EXPECT_EQ(captions, (QStringList{"Menu", "Views", "Playlists", "Tools", "Player"}));
    menu->close();
  }
  QWidget* tools = Named<QWidget>(*form, "ToolsHostPanel");
  QWidget* views = Named<QWidget>(*form, "ToolbarHostPanel");
  QWidget* menuButtons = Named<QWidget>(*form, "MenuToolBar");
  const auto choose = [&](const QString& caption) {
    QMenu* menu = ContextMenuOver(*form, views);
    ASSERT_NE(menu, nullptr);
    for (QAction* item : menu->actions())
      if (item->text() == caption) item->trigger();
    menu->close();
    Settle();
  };
  choose(QStringLiteral("Player"));
  EXPECT_FALSE(player->isVisible()) << "the player is hidden";
  for (QWidget* band : {tools, views, menuButtons}) EXPECT_TRUE(band->isVisible()) << band->objectName().toStdString();
  Shoot(*form, "player_hidden");
  choose(QStringLiteral("Tools"));
  EXPECT_FALSE(tools->isVisible());
  // Another view brings its own tool bars: the ones hidden stay hidden.
  form->actCreatePlaylistExplorerView->trigger();
  Settle();
  EXPECT_FALSE(tools->isVisible());
  EXPECT_FALSE(player->isVisible());
  EXPECT_TRUE(views->isVisible());
  choose(QStringLiteral("Tools"));
  choose(QStringLiteral("Player"));
  EXPECT_TRUE(tools->isVisible());
  EXPECT_TRUE(player->isVisible());
}

// Alt+F, Alt+E, Alt+T, Alt+V and Alt+H open their menus while a page of the side pane whose
// fields have captions stands beside the list and a file is selected there (its name in the
// summary): the quick tag editor in every view, and the database explorer's album, custom,
// search and library pages; no two controls shown share an access key.
TEST_F(FirstStartDetails, TheMenusAccessKeysOpenTheirMenusBesideEveryPageWithCaptionedFields) {
  const QString music = home + QStringLiteral("/Music");
  const QStringList songs = WriteSongs(music, {QStringLiteral("An Artist")});
  auto form = OpenShown();
  TKZRContainer* list = Browse(*form, music);
  ASSERT_NE(list, nullptr);
  SelectRow(*list, 0);
  // The editor's fields keep keys of their own: Alt+I reaches the title of the file shown.
  Named<QAction>(*form, "miView2")->trigger();
  Settle();
  auto* title = Named<QWidget>(*form->GetQuickTagEditorFrame(), "TitleComboBox");
  ASSERT_TRUE(title && title->isEnabled());
  TypeInFront(*form, Qt::Key_I);
  EXPECT_TRUE(QApplication::focusWidget() == title || title->isAncestorOf(QApplication::focusWidget()));
  TVantorDataModule* library = form->GetVantorDataModule();
  ASSERT_TRUE(library->AddFilesToVolume(
      library->AddVolume(library->AddAudioFileLibrary(QStringLiteral("Records")), QStringLiteral("Disc"), 0), songs,
      false));
  // How the user has the song listed on a page: its first entry chosen, or its search run.
  const auto choose = [&form](const char* tree, const QStringList& path) {
    return [&form, tree, path] {
      auto* view = Named<QTreeView>(*form, tree);
      view->setCurrentIndex(path.isEmpty() ? view->model()->index(0, 0) : TreeWalk{view}.Find(path));
    };
  };
  const auto search = [&form] {
    auto* artist = Named<QLineEdit>(*form, "ArtistEdit");
    artist->setText(QStringLiteral("An Artist"));
    QTest::keyClick(artist, Qt::Key_Return);
  };
  const auto drop = [&form, &songs] { OpenPlaylistViewWith(*form, songs); };
  const struct {
    QAction* view;
    const char* item;            // the View menu's item of the page
    const char* page;            // the page's frame
    std::function<void()> list;  // what has the song listed there; none where it is already
  } pages[] = {
      {form->actCreateMP3ExplorerView, "miView2", "QuickTagEditorFrame1", {}},
      {form->actCreateDBExplorerView, "miView1", "DBEAlbumViewFrame1", choose("AlbumList", {})},
      {form->actCreateDBExplorerView, "miView2", "DBECustomViewFrame1",
       choose("VSTCustom", {QStringLiteral("An Artist")})},
      {form->actCreateDBExplorerView, "miView3", "CustomQueryFrame1", search},
      {form->actCreateDBExplorerView, "miView4", "DBELibraryVolumeFrame1",
       choose("LibraryVolumeTree", {QStringLiteral("Records"), QStringLiteral("Disc")})},
      {form->actCreateDBExplorerView, "miView5", "QuickTagEditorFrame1", {}},
      {form->actCreatePlaylistExplorerView, "miView2", "QuickTagEditorFrame1", drop}};
  for (const auto& p : pages) {
    SCOPED_TRACE(p.view->objectName().toStdString() + " " + p.page);
    p.view->trigger();
    Named<QAction>(*form, p.item)->trigger();
    Settle();
    if (p.list) p.list();
    TKZRContainer* shown = form->GetContainer(form->GetActiveViewIndex());
    ASSERT_TRUE(shown && QTest::qWaitFor([shown] { return shown->GetCount() > 0; }, kEventCeilingMs));
    ClickRow(*shown, 0);
    ASSERT_TRUE(Named<QWidget>(*form, p.page)->isVisible());
    Shoot(*form, "access_keys");
    const QMap<QString, QStringList> keys = ShownAccessKeys(*form);
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
      EXPECT_EQ(it.value().size(), 1) << it.key().toStdString() << " is shared: " << it.value().join(" | ").toStdString();
    const std::pair<Qt::Key, const char*> menus[] = {{Qt::Key_F, "FileEmbedItem"},
                                                     {Qt::Key_E, "EditEmbedItem"},
                                                     {Qt::Key_T, "ToolsEmbedItem"},
                                                     {Qt::Key_V, "View1"},
                                                     {Qt::Key_H, "Help1"}};
    for (const auto& [key, menu] : menus)
      EXPECT_EQ(MenuOpenedBy(*form, key), QLatin1String(menu)) << QKeySequence(key).toString().toStdString();
  }
}

// The statistics of a library whose artists have names of some length: at the size the
// window opens with, every bar's name is shown whole and apart from its neighbours', and
// every count of the axis once.
TEST_F(FirstStartDetails, TheStatisticsWindowShowsEveryBarsNameWholeAtTheSizeItOpensWith) {
  QStringList artists;
  for (int i = 1; i <= 30; ++i) artists << QStringLiteral("Artist %1").arg(i, 4, 10, QLatin1Char('0'));
  artists << QStringLiteral("Post-Rock Ensemble") << QStringLiteral("Artist 0001") << QStringLiteral("Artist 0001");
  const QStringList files = WriteSongs(home + QStringLiteral("/Library"), artists);
  auto form = OpenShown();
  TVantorDataModule* library = form->GetVantorDataModule();
  const qint64 volume = library->AddVolume(library->AddAudioFileLibrary(QStringLiteral("Records")),
                                           QStringLiteral("Disc"), 0);
  ASSERT_TRUE(library->AddFilesToVolume(volume, files, false));
  form->actCreateDBExplorerView->trigger();
  Settle();
  bool shown = false;
  form->ActionDataModule->RunModal = [&](QDialog& dialog) {
    shown = true;
    auto& statistics = dynamic_cast<TStatisticsToolBaseForm&>(dialog);
    statistics.show();
    Settle();
    Shoot(statistics, "statistics");
    for (int page : {1, 4}) {
      SCOPED_TRACE(page);
      statistics.VerticalScrollBarChange(page);
      Settle();
      EXPECT_FALSE(statistics.CategoryAxis->labelsTruncated()) << "a name is cut";
      QList<QRectF> placed;
      QStringList names, counts;
      for (QGraphicsItem* item : statistics.ChartView->scene()->items()) {
        auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        if (!text || !text->isVisible() || text->toPlainText().isEmpty()) continue;
        const QString shownText = text->toPlainText();
        if (statistics.CategoryAxis->categories().contains(shownText)) {
          names << shownText;
          for (const QRectF& other : placed)
            EXPECT_FALSE(other.intersects(text->sceneBoundingRect())) << shownText.toStdString() << " runs into a neighbour";
          placed << text->sceneBoundingRect();
        } else if (shownText.toLongLong() > 0 || shownText == QLatin1String("0")) {
          counts << shownText;
        }
      }
      EXPECT_EQ(names.size(), statistics.CategoryAxis->categories().size()) << names.join("|").toStdString();
      EXPECT_EQ(QSet<QString>(counts.begin(), counts.end()).size(), counts.size())
          << "a count written twice: " << counts.join("|").toStdString();
    }
    return int(QDialog::Rejected);
  };
  Named<QAction>(*form->ActionDataModule, "actDBStatistics")->trigger();
  EXPECT_TRUE(shown);
}

// The side pane of each view opens at the width the user dragged it to in the last run.
TEST_F(FirstStartDetails, EachViewsSidePaneKeepsItsWidthAcrossARestart) {
  const struct {
    QAction* TVantorMainForm::*open;
    int first;  // the width of the first start (0: the view's own least width decides)
    int dragged;
  } views[] = {{&TVantorMainForm::actCreateDBExplorerView, 0, 420},
               {&TVantorMainForm::actCreatePlaylistExplorerView, TViewSidePane::DefaultWidth, 360},
               {&TVantorMainForm::actCreateMP3ExplorerView, TViewSidePane::DefaultWidth, 400}};
  {
    auto form = OpenShown();
    for (const auto& v : views) {
      ((*form).*v.open)->trigger();
      Settle();
      QSplitter* splitter = SidePaneSplitter(*form);
      ASSERT_NE(splitter, nullptr);
      if (v.first) {
        EXPECT_EQ(splitter->sizes().value(0), v.first) << "the first start opens at the default";
      }
      DragSplitter(*splitter, v.dragged - splitter->sizes().value(0));
      EXPECT_EQ(splitter->sizes().value(0), v.dragged);
    }
    form->close();
  }
  auto form = OpenShown();
  Shoot(*form, "pane_after_restart");
  for (const auto& v : views) {
    ((*form).*v.open)->trigger();
    Settle();
    QSplitter* splitter = SidePaneSplitter(*form);
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->sizes().value(0), v.dragged) << form->GetActiveView()->objectName().toStdString();
  }
}

// The start's folder holds two songs, one with a damaged tag: while the warning waits for
// its OK, the list behind it shows the two rows and the header counts them; no word of
// sub-folders, of which the folder has none.
TEST_F(FirstStartDetails, BehindTheStartsDamagedTagWarningTheListShowsTheFolderAsItIs) {
  const QString music = home + QStringLiteral("/Music");
  WriteTaggedSong(music + QStringLiteral("/a.mp3"), QStringLiteral("Sound"));
  WriteTaggedSong(music + QStringLiteral("/b.mp3"), QStringLiteral("Broken"), true);
  Stored()->SetMP3ELastPath(music + QLatin1Char('/'));
  std::unique_ptr<TVantorMainForm> form;
  int warnings = 0;
  dialogs.onShown = [&](const QString&) {
    ++warnings;
    // What the window paints while the message's own loop runs.
    Settle();
    Shoot(*form, "damaged_tag_warning");
    EXPECT_EQ(form->HeaderTopLabel->text(), QStringLiteral("Audio File Explorer - 2 files - (%1)").arg(music));
    EXPECT_FALSE(Named<QWidget>(*form, "SubFolderHint")->isVisible());
    EXPECT_EQ(form->GetContainer(ViewIndex::FolderExplorer)->GetCount(), 2);
  };
  form = Create();
  form->show();
  form->FirstActivation();
  ASSERT_TRUE(QTest::qWaitFor([&] { return warnings > 0; }, kEventCeilingMs));
  EXPECT_EQ(warnings, 1);
}

// The capitalizer's "Add" asks for the character in a box as wide as its whole title.
TEST_F(FirstStartDetails, TheCapitalizersAddBoxShowsItsWholeTitle) {
  auto form = OpenShown();
  QtDialogs real;
  platform::Dialogs* scripted = platform::setDialogs(&real);
  int boxWidth = 0, needed = 0;
  QString title;
  QTimer answer;
  answer.setInterval(10);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    answer.stop();
    title = box->windowTitle();
    boxWidth = box->width();
    needed = QtDialogs::WidthForCaption(*box);
    Shoot(*box, "capitalizer_add");
    box->findChild<QLineEdit*>()->setText(QStringLiteral("x"));
    box->accept();
  });
  QStringList characters;
  form->Commands->RunModal = [&](QDialog& dialog) {
    auto& words = dynamic_cast<TWordReplacerToolBaseForm&>(dialog);
    words.show();
    words.PageControl1->setCurrentIndex(1);
    answer.start();
    words.actAdd->trigger();
    for (int i = 0; i < words.CharListView->topLevelItemCount(); ++i)
      characters << words.CharListView->topLevelItem(i)->text(0);
    return int(QDialog::Rejected);
  };
  Named<QAction>(*form, "actWordPrefs")->trigger();
  platform::setDialogs(scripted);
  EXPECT_EQ(title, QStringLiteral("Enter a new character/word"));
  EXPECT_GE(boxWidth, needed) << "the title is cut";
  EXPECT_GT(needed, QFontMetrics(QApplication::font()).horizontalAdvance(title));
  EXPECT_TRUE(characters.contains(QStringLiteral("x"))) << characters.join("|").toStdString();
}

}  // namespace
