// What a new user meets in the first hour: the main window at its first-start size, its
// player bar, the quick tag editor beside the file list, the lists' context menus and the
// start on a machine without a CD drive or sound device. Each window is rendered on the
// offscreen platform at the size a fresh settings tree gives it, and checked for room:
// fields of some size, captions as wide as their text, no text cut anywhere, menus that
// open, and counts of one in the singular.

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSplitter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QHeaderView>

#include "controls/KZRFlatSpinEdit.h"
#include "controls/KZRGenreEx.h"
#include "controls/KZRTrackEx.h"
#include "controls/KZRWrapToolBar.h"
#include "mainwindow/ControlBar.h"
#include "mainwindow/OutlookBarItem.h"
#include "mainwindow/OutlookBarUnit.h"
#include "core/CollapsiblePanel.h"
#include "core/ViewBaseFrameUnit.h"
#include "core/ViewSidePane.h"
#include "oquin/OquinViewFrameUnit.h"
#include "mainwindow/PlayerControlsUnit.h"
#include "mainwindow/SelectCDToolBaseFormUnit.h"
#include "library/SelectAliasToolBaseFormUnit.h"
#include "core/StandardDatabaseDataModuleUnit.h"
#include "explorer/AudioExplorerTreeFrame.h"
#include "core/KZRContainer.h"
#include "explorer/QuickTagEditorFrame.h"
#include "main_form_fixture.h"
#include "platform/sound.h"
#include "playback/FMODClassUnit.h"
#include "support/cd_image.h"
#include "support/cut_text.h"
#include "support/qstring_print.h"
#include "support/sound_fixture.h"
#include "support/event_wait.h"

namespace {

// A sound output with no device behind it: the samples go nowhere and nothing is heard.
class SilentOutput : public platform::PulledSoundOutput {
 public:
  bool silent() const override { return true; }
};

class FirstStart : public MainWindow {
 protected:
  // Opened as the program opens it, shown, and laid out.
  // Drives: the optical drives the system is taken to have.
  std::unique_ptr<TVantorMainForm> OpenShown(std::unique_ptr<platform::PulledSoundOutput> Output = nullptr,
                                             const QStringList& Drives = {}) {
    TMainFormStartup startup;
    startup.Standard.Arguments = QStringList{QStringLiteral("Vantor2")};
    startup.Standard.ProbeCDDrives = [Drives] { return Drives; };
    if (!Output) Output = std::make_unique<platform::PulledSoundOutput>();
    sound = Output.get();
    auto shared = std::make_shared<std::unique_ptr<platform::PulledSoundOutput>>(std::move(Output));
    startup.Standard.SoundOutput = [shared]() -> std::unique_ptr<platform::SoundOutput> { return std::move(*shared); };
    startup.Library.Arguments = startup.Standard.Arguments;
    startup.Library.ChooseLibrary = [](TVantorDataModule*, int, const QString&) { return qint64(-1); };
    auto form = std::make_unique<TVantorMainForm>(nullptr, startup);
    form->show();
    form->FirstActivation();
    Settle();
    return form;
  }

  // The widget lies whole inside Outer (both seen from the window).
  static bool WhollyInside(const QWidget* Part, const QWidget* Outer) {
    const QRect part(Part->mapTo(Part->window(), QPoint(0, 0)), Part->size());
    const QRect outer(Outer->mapTo(Outer->window(), QPoint(0, 0)), Outer->size());
    return outer.contains(part);
  }

  // The caption is as wide as its widget shows it (a shortcut's "&" is not drawn).
  static void ExpectCaptionFits(const QLabel* Label) {
    QString shown = Label->text();
    if (Label->buddy()) shown.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    const int needed = Label->fontMetrics().horizontalAdvance(shown);
    EXPECT_GE(Label->contentsRect().width(), needed)
        << Label->objectName().toStdString() << " \"" << Label->text().toStdString() << "\" is cut";
  }

  platform::PulledSoundOutput* sound = nullptr;
};

TEST_F(FirstStart, TheWindowShowsItsToolBarsWholeAndNoneHidesCommandsInItsOverflow) {
  auto form = OpenShown();
  Shoot(*form, "main_window");
  EXPECT_GE(form->width(), form->minimumSizeHint().width());
  auto* bar = Named<TControlBar>(*form, "MainControlBar");
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(WhollyInside(bar, form.get())) << "the control bar is cut by the window";
  for (QWidget* band : bar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (band->isHidden()) continue;
    EXPECT_TRUE(WhollyInside(band, bar)) << band->objectName().toStdString() << " is cut by the control bar: "
                                         << band->geometry().x() << "," << band->geometry().width() << " in "
                                         << bar->width() << " min " << band->minimumWidth();
  }
  // The window is as wide as the widest tool bar needs, as far as the screen allows with
  // the window's frame.
  const int screenWidth = form->screen()->availableGeometry().width() - (form->frameGeometry().width() - form->width());
  EXPECT_GE(form->width(), std::min(bar->WidestBand() + 16, screenWidth));
  // A tool bar puts commands into its overflow only when its band has all the room there is.
  for (QToolBar* toolBar : bar->findChildren<QToolBar*>()) {
    if (!toolBar->isVisible()) continue;
    auto* overflow = toolBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    if (!overflow || !overflow->isVisible()) continue;
    QWidget* band = toolBar;
    while (band->parentWidget() != bar) band = band->parentWidget();
    EXPECT_GE(band->geometry().right(), bar->width() - 2)
        << toolBar->objectName().toStdString() << " leaves room unused yet hides commands in its overflow";
    EXPECT_GE(bar->WidestBand() + 16, screenWidth) << "the window could have been wide enough";
  }
}

TEST_F(FirstStart, ThePlayerBarShowsItsStatusTimeButtonsAndVolumeWhole) {
  auto form = OpenShown();
  TPlayerControls* player = form->PlayerDIBImageContainer;
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(WhollyInside(player, form.get()));
  Shoot(*player, "player_bar");
  // Every word the status label takes, and the longest time text, fit.
  for (const QString& word : {QStringLiteral("Stopped"), QStringLiteral("Playing"), QStringLiteral("Paused"),
                              QStringLiteral("Playing (no sound)")}) {
    player->PlayerStatusLabel->setText(word);
    Settle();
    ExpectCaptionFits(player->PlayerStatusLabel);
  }
  player->SetPlayerTimeText(QStringLiteral("00:00:00"), QStringLiteral("00:00:00"), QStringLiteral("-00:00:00"));
  Settle();
  ExpectCaptionFits(player->PlayerTimeLabel);
  EXPECT_FALSE(player->PlayerStatusLabel->geometry().intersects(player->PlayerTimeLabel->geometry()))
      << "the status and the time run into each other";
  for (QToolButton* button : player->findChildren<QToolButton*>()) {
    EXPECT_GE(button->width(), button->iconSize().width()) << button->objectName().toStdString();
    EXPECT_GE(button->height(), button->iconSize().height()) << button->objectName().toStdString();
    EXPECT_TRUE(WhollyInside(button, player)) << button->objectName().toStdString();
  }
  EXPECT_GE(player->VolDIBSlider->width(), 60);
  EXPECT_TRUE(WhollyInside(player->VolDIBSlider, player)) << "the volume slider is cut off";
}

TEST_F(FirstStart, WithoutACDDriveTheStatusBarSaysSoAndNoBoxHoldsUpTheStart) {
  Stored()->SetCDAudioDrive(QString());
  auto form = OpenShown();
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();
  EXPECT_TRUE(form->StatusPanels[2]->text().startsWith(QStringLiteral("No CD-Audio drive was found.")))
      << form->StatusPanels[2]->text().toStdString();
  Shoot(*form, "no_cd_drive");
}

// Two CD images stand for two drives: the drive dialog comes up once, during the start, with
// both, and the one picked is the CD-audio drive from then on. One drive is taken without
// asking.
TEST_F(FirstStart, WithSeveralCDDrivesTheUserChoosesOneAndItIsStored) {
  QTemporaryDir images;
  const QString first = images.filePath(QStringLiteral("first/silent.cue"));
  const QString second = images.filePath(QStringLiteral("second/silent.cue"));
  for (const QString& image : {first, second}) {
    QDir().mkpath(QFileInfo(image).path());
    ASSERT_EQ(WriteSilentCdImage(QFileInfo(image).path(), {60}), image);
  }
  const struct {
    const char* what;
    QStringList drives;
    int pick;  // the row chosen in the dialog
    QString stored;
    int asked;
  } cases[] = {
      {"two drives", {first, second}, 1, second, 1},
      {"one drive", {first}, -1, first, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Stored()->SetCDAudioDrive(QString());
    int asked = 0;
    QStringList offered;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      TSelectCDToolBaseForm* dialog = TSelectCDToolBaseForm::Instance();
      if (!dialog || !dialog->isVisible()) return;
      ++asked;
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select CD-Audio drive"));
      for (int i = 0; i < dialog->CDComboBox->count(); ++i) offered << dialog->CDComboBox->itemText(i);
      EXPECT_EQ(dialog->CDComboBox->currentIndex(), 0);
      dialog->CDComboBox->setCurrentIndex(c.pick);
      QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
    watch.start();
    auto form = OpenShown(nullptr, c.drives);
    watch.stop();
    EXPECT_EQ(asked, c.asked);
    if (c.asked) {
      EXPECT_EQ(offered, c.drives);
    }
    EXPECT_EQ(Stored()->GetCDAudioDrive(), c.stored);
    EXPECT_EQ(form->GetStandardDataModule()->CDAudioDrive, c.stored);
    EXPECT_TRUE(form->StatusPanels[2]->text().isEmpty()) << form->StatusPanels[2]->text().toStdString();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join("|").toStdString();
  }
}

TEST_F(FirstStart, TheQuickTagEditorShowsEveryFieldAndCaptionedButtons) {
  auto form = OpenShown();
  Named<QAction>(*form, "miView2")->trigger();  // the folder explorer's quick tag editor
  Settle();
  TQuickTagEditorFrame* editor = form->GetQuickTagEditorFrame();
  ASSERT_TRUE(editor->isVisible());
  Shoot(*form, "quick_tag_editor");
  auto* genre = Named<TKZRGenreEx>(*editor, "Genre");
  ASSERT_NE(genre, nullptr);
  for (const char* name : {"GenreCombo", "SubGenreCombo", "CustomCombo"}) {
    auto* combo = Named<QWidget>(*genre, name);
    ASSERT_NE(combo, nullptr);
    EXPECT_GT(combo->width(), 40) << name;
    EXPECT_TRUE(WhollyInside(combo, genre)) << name << " lies outside the genre panel";
  }
  for (const char* name : {"TrackKZRTrackEx", "CDKZRTrackEx"}) {
    auto* numbers = Named<TKZRTrackEx>(*editor, name);
    ASSERT_NE(numbers, nullptr);
    for (QWidget* edit : {static_cast<QWidget*>(numbers->Edit1()), static_cast<QWidget*>(numbers->Edit2())}) {
      EXPECT_GT(edit->height(), 10) << name;
      EXPECT_TRUE(WhollyInside(edit, numbers)) << name << " cuts its numbers";
    }
  }
  // The fields scroll in a short pane: the genre and the numbers come into view whole.
  auto* scroll = Named<QScrollArea>(*editor, "FieldsScrollBox");
  ASSERT_NE(scroll, nullptr);
  // The first start opens the side pane at its default width; dragged as narrow as it goes,
  // the fields still fit its width: nothing scrolls sideways, no field or caption reaches
  // past the pane's right edge.
  EXPECT_EQ(form->GetActiveView()->SplitterWidth(), TViewSidePane::DefaultWidth);
  QSplitter* paneSplitter = SidePaneSplitter(*form);
  ASSERT_NE(paneSplitter, nullptr);
  DragSplitter(*paneSplitter, -120);
  EXPECT_LE(editor->width(), 220) << "the pane is not the narrowest";
  EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << "the fields scroll sideways in a pane "
                                                           << editor->width() << " wide";
  EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
  for (QWidget* part : scroll->widget()->findChildren<QWidget*>()) {
    if (!part->isVisible()) continue;
    EXPECT_LE(part->mapTo(scroll->viewport(), QPoint(part->width(), 0)).x(), scroll->viewport()->width())
        << part->objectName().toStdString() << " reaches past the pane";
  }
  for (QLabel* caption : scroll->widget()->findChildren<QLabel*>())
    if (caption->isVisible()) ExpectCaptionFits(caption);
  scroll->ensureWidgetVisible(Named<QWidget>(*editor, "CDKZRTrackEx"));
  Settle();
  Shoot(*form, "quick_tag_editor_numbers");
  // The view's tool bar shows the editor's commands with a caption and a picture, and its
  // two menus, all whole inside the narrow pane (none behind an overflow button).
  auto* toolBar = Named<TKZRWrapToolBar>(*form, "QTEToolBar");
  ASSERT_NE(toolBar, nullptr);
  QWidget* pane = toolBar->parentWidget();
  ASSERT_EQ(pane->objectName(), QStringLiteral("SplitterrmPanel"));
  auto expectWholeCaptioned = [&](QToolButton* button) {
    const std::string name = button->objectName().toStdString();
    EXPECT_TRUE(button->isVisible()) << name;
    EXPECT_TRUE(WhollyInside(button, pane)) << name << " reaches past the pane";
    EXPECT_NE(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << name << " shows no caption";
    EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text())) << name << " cuts its caption";
  };
  for (QAction* command : {editor->actRevert, editor->actButtonApply, editor->actFN2T}) {
    EXPECT_FALSE(command->text().isEmpty()) << command->objectName().toStdString();
    EXPECT_FALSE(command->icon().isNull()) << command->objectName().toStdString();
    QToolButton* button = toolBar->widgetForAction(command);
    ASSERT_NE(button, nullptr) << command->objectName().toStdString();
    expectWholeCaptioned(button);
  }
  for (auto [name, menu] : {std::pair{"QTEToolsToolButton", editor->QTESettingsPopupMenu},
                            std::pair{"QTECapitalizerToolButton", editor->QTECapitalizerPopupMenu}}) {
    auto* button = Named<QToolButton>(*toolBar, name);
    ASSERT_NE(button, nullptr);
    expectWholeCaptioned(button);
    EXPECT_EQ(button->menu(), menu) << name;
    // A click opens the menu (closed again from inside its own event loop).
    bool opened = false;
    QTimer::singleShot(0, menu, [&opened, menu] {
      opened = menu->isVisible();
      menu->close();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(opened) << name << " opens nothing";
  }
}

// The side pane keeps the width it has, whatever the name of the file the editor shows:
// the list's columns stay where they are from row to row.
TEST_F(FirstStart, TheQuickTagEditorsPaneKeepsItsWidthFromFileToFile) {
  const QString folder = home + QStringLiteral("/Names");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QStringList names{QStringLiteral("a.mp3"), QStringLiteral("Los Lobos del Sur - Cielito Lindo (Live).mp3"),
                          QStringLiteral("b.mp3"),
                          QStringLiteral("A very long name that no narrow pane could ever show whole.mp3")};
  for (const QString& name : names) ASSERT_TRUE(QFile::copy(kMp3, folder + u'/' + name));
  auto form = OpenShown();
  Named<QAction>(*form, "miView2")->trigger();
  Settle();
  auto* tree = Named<TAudioExplorerTreeFrame>(*form, "AudioExplorerTreeFrame1");
  auto* list = Named<QTreeView>(*form, "MP3ExplorerListView");
  QWidget* pane = Named<QWidget>(*form, "QTEToolBar")->parentWidget();
  ASSERT_TRUE(tree && list && pane);
  ASSERT_TRUE(tree->BrowseTo(folder));
  Settle();
  ASSERT_EQ(list->model()->rowCount(), names.size());
  const int width = pane->width();
  const int firstColumn = list->header()->sectionViewportPosition(1);
  TQuickTagEditorFrame* editor = form->GetQuickTagEditorFrame();
  for (int row = 0; row < names.size(); ++row) {
    const QModelIndex at = list->model()->index(row, 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(at).center());
    Settle();
    EXPECT_TRUE(editor->GetFileName().endsWith(at.data().toString())) << editor->GetFileName().toStdString();
    EXPECT_EQ(pane->width(), width) << "row " << row;
    EXPECT_EQ(list->header()->sectionViewportPosition(1), firstColumn) << "row " << row;
  }
  Shoot(*form, "quick_tag_editor_long_name");
}

TEST_F(FirstStart, TheDatabaseExplorerFirstOpensWithItsNavigationPane) {
  auto form = OpenShown();
  form->actCreateDBExplorerView->trigger();
  Settle();
  QWidget* view = Named<QWidget>(*form, "DBEViewBaseFrame");
  ASSERT_NE(view, nullptr);
  auto* pane = Named<QWidget>(*view, "SplitterrmPanel");
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(form->actHideShowFolders->isChecked());
  EXPECT_GT(pane->width(), 100) << "the navigation pane is closed";
  Shoot(*form, "database_explorer");
}

// A right click on each view's list opens the list's menu.
TEST_F(FirstStart, TheListsContextMenusOpen) {
  auto form = OpenShown();
  const struct {
    QAction* Opener;
    const char* List;
    const char* Menu;
  } views[] = {{form->actCreateMP3ExplorerView, "MP3ExplorerListView", "ListviewPopupMenu"},
               {form->actCreateDBExplorerView, "DBEListView", "ListViewPopupMenu"},
               {form->actCreatePlaylistExplorerView, "PlaylistExplorerContentsListView", "ContentsPopupMenu"}};
  for (const auto& view : views) {
    view.Opener->trigger();
    Settle();
    auto* list = Named<QTreeView>(*form, view.List);
    auto* menu = Named<QMenu>(*form, view.Menu);
    ASSERT_TRUE(list && menu);
    ASSERT_TRUE(list->isVisible()) << view.List;
    const QPoint at(20, 20);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &click);
    Settle();
    EXPECT_TRUE(menu->isVisible()) << view.List << ": no menu opened";
    menu->close();
  }
}

// A music folder whose files are all in its sub-folders: the empty list says so and offers
// them; the offer lists them, as "Recurse" does.
TEST_F(FirstStart, AFolderWithItsFilesInSubFoldersSaysSoAndOffersThem) {
  const QString music = home + QStringLiteral("/Music");
  for (const char* album : {"First Album", "Second Album/Disc 1"}) {
    ASSERT_TRUE(QDir().mkpath(music + u'/' + QLatin1String(album)));
    ASSERT_TRUE(QFile::copy(SoundFixture("tone.mp3"), music + u'/' + QLatin1String(album) + QStringLiteral("/song.mp3")));
  }
  ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/Empty/Nothing")));
  auto form = OpenShown();
  auto* tree = Named<TAudioExplorerTreeFrame>(*form, "AudioExplorerTreeFrame1");
  auto* list = Named<QTreeView>(*form, "MP3ExplorerListView");
  auto* hint = Named<QWidget>(*form, "SubFolderHint");
  ASSERT_TRUE(tree && list && hint);
  TKZRContainer* files = form->GetContainer(ViewIndex::FolderExplorer);
  ASSERT_NE(files, nullptr);

  // A folder with nothing below it: no hint.
  ASSERT_TRUE(tree->BrowseTo(home + QStringLiteral("/Empty")));
  Settle();
  EXPECT_EQ(files->GetCount(), 0);
  EXPECT_FALSE(hint->isVisible());
  EXPECT_FALSE(form->HeaderTopLabel->text().contains(QStringLiteral("sub-folders")));

  ASSERT_TRUE(tree->BrowseTo(music));
  Settle();
  EXPECT_EQ(files->GetCount(), 0);
  EXPECT_TRUE(form->HeaderTopLabel->text().endsWith(QStringLiteral("No files - (%1) - the files are in sub-folders").arg(music)))
      << form->HeaderTopLabel->text().toStdString();
  ASSERT_TRUE(hint->isVisible()) << "the empty list says nothing";
  EXPECT_TRUE(list->viewport()->rect().contains(hint->geometry())) << "the hint is cut by the list";
  auto* label = Named<QLabel>(*hint, "SubFolderHintLabel");
  ASSERT_NE(label, nullptr);
  ExpectCaptionFits(label);
  Shoot(*form, "sub_folder_hint");

  auto* offer = Named<QPushButton>(*hint, "SubFolderHintButton");
  ASSERT_NE(offer, nullptr);
  QTest::mouseClick(offer, Qt::LeftButton);
  Settle();
  EXPECT_EQ(files->GetCount(), 2) << "the files of the sub-folders are listed";
  EXPECT_FALSE(hint->isVisible());
  EXPECT_FALSE(form->HeaderTopLabel->text().contains(QStringLiteral("sub-folders")));
}

// The first start shows no text cut, in any of the three views.
TEST_F(FirstStart, NoViewShowsATextCut) {
  auto form = OpenShown();
  for (QAction* opener : {form->actCreateMP3ExplorerView, form->actCreateDBExplorerView,
                          form->actCreatePlaylistExplorerView, form->actCreateMP3ExplorerView}) {
    opener->trigger();
    Settle();
    EXPECT_EQ(cut_text::CutTexts(form.get()), QStringList()) << opener->objectName().toStdString();
  }
}

// A line break inside a word: the character before the break and the one after it are
// both letters or digits.
bool BreaksAWord(const QString& Text, int At) {
  return At > 0 && At < Text.size() && Text.at(At - 1).isLetterOrNumber() && Text.at(At).isLetterOrNumber();
}

// Hidden, the shortcuts bar leaves nothing of itself at the window's left edge; shown at
// the first-start size, every group's name and every item's caption is whole: a caption
// too long for the bar's width goes on over more lines, broken between its words.
TEST_F(FirstStart, TheShortcutsBarLeavesNoStripWhenHiddenAndShowsEveryCaptionWholeWhenShown) {
  auto form = OpenShown();
  ASSERT_FALSE(form->actHideShowOutlookPane->isChecked()) << "hidden in a fresh installation";
  EXPECT_LE(form->SplitterrmPanel->width(), TCollapsiblePanel::CollapsedWidth);
  EXPECT_FALSE(form->OutlookBar->isVisible()) << "a strip of the hidden bar is shown";
  // The strip is the pane's own background, one colour, with nothing drawn on it.
  const QImage strip = form->SplitterrmPanel->grab().toImage();
  ASSERT_FALSE(strip.isNull());
  int drawn = 0;
  for (int y = 0; y < strip.height(); ++y)
    for (int x = 0; x < strip.width(); ++x) drawn += strip.pixel(x, y) != strip.pixel(0, 0);
  EXPECT_EQ(drawn, 0) << "pixels of the hidden bar show in its strip";
  Shoot(*form, "shortcuts_hidden");

  form->AddNavigateShortcut(QStringLiteral("Music of the Seventies and Eighties"), home);
  form->actHideShowOutlookPane->trigger();
  Settle();
  ASSERT_TRUE(form->OutlookBar->isVisible());
  ASSERT_GT(form->SplitterrmPanel->width(), TCollapsiblePanel::CollapsedWidth);
  const auto ownCaptions = [](const QWidget* W) { return qobject_cast<const TOutlookBarItem*>(W) != nullptr; };
  for (int group : {TOutlookBar::ViewsGroup, TOutlookBar::ShortcutsGroup, TOutlookBar::TasksGroup}) {
    SCOPED_TRACE(group);
    form->OutlookBar->setCurrentIndex(group);
    Settle();
    Shoot(*form, QStringLiteral("shortcuts_group_%1").arg(group).toLatin1().constData());
    EXPECT_EQ(cut_text::CutTexts(form.get(), ownCaptions), QStringList());
    const QList<QToolButton*> items = form->OutlookBar->Items(group);
    ASSERT_FALSE(items.isEmpty());
    for (QToolButton* button : items) {
      auto* item = qobject_cast<TOutlookBarItem*>(button);
      ASSERT_NE(item, nullptr);
      const std::string name = item->text().toStdString();
      // Whole inside the group's view: nothing of it scrolls out sideways.
      QWidget* view = item->parentWidget()->parentWidget();
      const QPoint at = item->mapTo(view, QPoint(0, 0));
      EXPECT_GE(at.x(), 0) << name;
      EXPECT_LE(at.x() + item->width(), view->width()) << name << " reaches past the bar";
      // Every line of the caption fits the caption's room, breaks between words, and the
      // lines together hold all of it.
      const QRect room = item->CaptionRect();
      const auto caption = TOutlookBarItem::LayoutCaption(item->text(), item->font(), room.width());
      ASSERT_GT(caption->lineCount(), 0) << name;
      qreal height = 0;
      for (int i = 0; i < caption->lineCount(); ++i) {
        const QTextLine line = caption->lineAt(i);
        EXPECT_LE(line.naturalTextWidth(), room.width()) << name;
        EXPECT_FALSE(BreaksAWord(item->text(), line.textStart() + line.textLength())) << name << " breaks a word";
        height += line.height();
      }
      const QTextLine last = caption->lineAt(caption->lineCount() - 1);
      EXPECT_EQ(last.textStart() + last.textLength(), item->text().size()) << name;
      EXPECT_LE(room.top() + height, item->height()) << name << " is lower than its caption";
    }
  }

  // Hidden again, nothing of it stays.
  form->actHideShowOutlookPane->trigger();
  Settle();
  EXPECT_FALSE(form->OutlookBar->isVisible());
}

// The now-playing panel beside the folder tree shows the field names of the playing file
// whole: none of them is broken inside a word ("Encodi" over "ng type").
TEST_F(FirstStart, TheNowPlayingPanelShowsEveryFieldNameWhole) {
  auto form = OpenShown();
  ASSERT_TRUE(
      form->GetStandardDataModule()->PlayFile(QStringLiteral(VANTOR_TEST_DATA "/interop/v24_mutagen.mp3"), false));
  Settle();
  TOquinViewFrame* view = form->GetOquinViewFrame();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->isVisible());
  Shoot(*form, "now_playing");
  QTextDocument* page = view->OquinWebBrowser->document();
  QStringList names;
  for (QTextFrame* frame : page->rootFrame()->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(frame);
    if (!table) continue;
    for (int row = 0; row < table->rows(); ++row) {
      const QTextTableCell cell = table->cellAt(row, 0);
      if (cell.columnSpan() > 1) continue;  // the table's heading
      for (QTextBlock block = cell.firstCursorPosition().block();
           block.isValid() && block.position() <= cell.lastCursorPosition().position(); block = block.next()) {
        page->documentLayout()->blockBoundingRect(block);  // laid out
        names << block.text();
        const QTextLayout* lines = block.layout();
        for (int i = 0; i + 1 < lines->lineCount(); ++i) {
          const QTextLine line = lines->lineAt(i);
          EXPECT_FALSE(BreaksAWord(block.text(), line.textStart() + line.textLength()))
              << "\"" << block.text().toStdString() << "\" is broken inside a word";
        }
      }
    }
  }
  EXPECT_TRUE(names.contains(QStringLiteral("Encoding type"))) << names.join(u'|').toStdString();
  form->GetStandardDataModule()->Player->Stop();
}

// The chooser of a library and volume, as "Synchronize Volume..." opens it with no volume
// chosen, shows all its commands whole, "Change Volume Type" among them.
TEST_F(FirstStart, TheVolumeChooserShowsEveryCommandWhole) {
  auto form = OpenShown();
  form->actCreateDBExplorerView->trigger();
  Settle();
  auto* view = Named<TDBEViewBaseFrame>(*form, "DBEViewBaseFrame");
  ASSERT_NE(view, nullptr);
  bool seen = false;
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    TSelectAliasToolBaseForm* dialog = TSelectAliasToolBaseForm::Instance;
    if (!dialog || !dialog->isVisible() || seen) return;
    seen = true;
    Settle();
    Shoot(*dialog, "volume_chooser");
    auto* overflow = dialog->BottomToolBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    EXPECT_FALSE(overflow && overflow->isVisible()) << "commands are put out of sight in the tool bar's overflow";
    EXPECT_TRUE(dialog->ChangeTypeButton->isVisible());
    EXPECT_EQ(dialog->ChangeTypeButton->text(), QStringLiteral("Change Volume Type"));
    EXPECT_TRUE(WhollyInside(dialog->ChangeTypeButton, dialog));
    EXPECT_TRUE(WhollyInside(dialog->CancelButton, dialog));
    EXPECT_EQ(cut_text::CutTexts(dialog), QStringList());
    dialog->reject();
  });
  watch.start();
  view->actSynchronizeVolume->trigger();
  watch.stop();
  EXPECT_TRUE(seen) << "the chooser did not open";
}

// One file and one album are counted in the singular in the views' headers.
TEST_F(FirstStart, OneFileAndOneAlbumAreCountedInTheSingular) {
  const QString folder = home + QStringLiteral("/One");
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(QFile::copy(kMp3, folder + QStringLiteral("/only.mp3")));
  auto form = OpenShown();
  auto* tree = Named<TAudioExplorerTreeFrame>(*form, "AudioExplorerTreeFrame1");
  ASSERT_TRUE(tree && tree->BrowseTo(folder));
  Settle();
  EXPECT_EQ(form->HeaderTopLabel->text(), QStringLiteral("Audio File Explorer - 1 file - (%1)").arg(folder));
  Shoot(*form, "one_file");

  TVantorDataModule* library = form->GetVantorDataModule();
  const qint64 volume = library->AddVolume(library->AddAudioFileLibrary(QStringLiteral("Records")),
                                           QStringLiteral("Disc"), 0);
  ASSERT_TRUE(library->AddFilesToVolume(volume, {folder + QStringLiteral("/only.mp3")}, false));
  form->actCreateDBExplorerView->trigger();
  Settle();
  EXPECT_EQ(form->HeaderTopLabel->text(), QStringLiteral("Database Explorer - 1 album"));
  Shoot(*form, "one_album");
}

TEST_F(FirstStart, ThePlayerSaysStoppedWhenTheFileHasEnded) {
  auto form = OpenShown();
  ASSERT_FALSE(form->GetStandardDataModule()->GetContinuous()) << "a fresh settings tree plays one file";
  ASSERT_TRUE(form->GetStandardDataModule()->PlayFile(SoundFixture("tone.mp3"), false));
  EXPECT_EQ(form->PlayerStatusLabel->text(), QStringLiteral("Playing"));
  PullFrames(*sound, 22050 * 4);  // past the end of the 1.4-second file
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->PlayerStatusLabel->text() == QStringLiteral("Stopped"); }, kEventCeilingMs))
      << form->PlayerStatusLabel->text().toStdString();
}

TEST_F(FirstStart, WithoutASoundDeviceThePlayerSaysNothingIsHeard) {
  auto form = OpenShown(std::make_unique<SilentOutput>());
  ASSERT_TRUE(form->GetStandardDataModule()->PlayFile(SoundFixture("tone.mp3"), false));
  EXPECT_EQ(form->PlayerStatusLabel->text(), QStringLiteral("Playing (no sound)"));
  EXPECT_TRUE(form->StatusPanels[2]->text().contains(QStringLiteral("no audio output device")))
      << form->StatusPanels[2]->text().toStdString();
  ExpectCaptionFits(form->PlayerStatusLabel);
  form->GetStandardDataModule()->Player->Stop();
}

}  // namespace
