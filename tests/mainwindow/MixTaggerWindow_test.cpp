// The mix tagger as a new user meets it: opened from the real main window's Tools menu on a
// selected file, its sub-track page at the size the dialog opens with shows every field
// whole, each beside its label with the label's access key, and a sub-track typed there is
// saved into the file's mix tag, which python3-mutagen reads back.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>

#include "controls/KZRSpeedButtonMonthEdit.h"
#include "controls/KZRSpeedButtonSpin.h"
#include "controls/KZRTrack.h"
#include "explorer_window_fixture.h"
#include "mainwindow/MainFormCommands.h"
#include "support/mutagen_peer.h"
#include "support/qstring_print.h"
#include "support/event_wait.h"
#include "support/screenshot.h"
#include "templates/MixTaggerFrameUnit.h"
#include "templates/MixTaggerToolBaseFormUnit.h"

namespace {

class MixTaggerWindow : public ExplorerWindow {
 protected:
  void SetUp() override {
    ExplorerWindow::SetUp();
    mix = Copy(kMp3, QStringLiteral("live set.mp3"));
    Copy(kMp2, QStringLiteral("other.mp2"));
    ASSERT_TRUE(peer::runMutagen(R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1
t = ID3()
t.add(TIT2(encoding=0, text="Whole Set"))
t.add(TPE1(encoding=0, text="The DJ"))
t.save(sys.argv[1], v1=0, v2_version=3)
print("{}")
)",
                                 {mix}));
    ASSERT_NO_FATAL_FAILURE(OpenOnFolder());
    ASSERT_EQ(list->GetCount(), 2);
    ASSERT_NO_FATAL_FAILURE(Select(QStringLiteral("live set.mp3")));
  }

  // The Tools menu's "Tag Editors" > "Mix Tag Editor..." of the menu bar.
  QAction* MixTaggerMenuItem() {
    for (QAction* top : form->menuBar()->actions()) {
      if (!top->menu() || QString(top->text()).remove(u'&') != QLatin1String("Tools")) continue;
      for (QAction* group : top->menu()->actions()) {
        if (!group->menu() || QString(group->text()).remove(u'&') != QLatin1String("Tag Editors")) continue;
        for (QAction* item : group->menu()->actions())
          if (item->objectName() == QLatin1String("actMixTagger")) return item;
      }
    }
    return nullptr;
  }

  // The sub-tracks of the file's mix tag as python's XML parser reads the text mutagen
  // gives, with the file's own title and artist.
  QJsonObject MixTagInFile() const {
    const auto doc = peer::runMutagen(R"(
import sys, json
import xml.etree.ElementTree as ET
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
tracks = []
for frame in t.getall("TXXX:#Vantor2 MixTag"):
    root = ET.fromstring(frame.text[0].encode("latin-1"))
    tracks = [{field.tag: field.text for field in track} for track in root]
print(json.dumps({"tracks": tracks, "TIT2": str(t.get("TIT2", "")), "TPE1": str(t.get("TPE1", ""))}))
)",
                                      {mix});
    return doc ? doc->object() : QJsonObject();
  }

  static QRect RectIn(const QWidget* Part, const QWidget* Outer) {
    return QRect(Part->mapTo(Outer, QPoint(0, 0)), Part->size());
  }

  // Every field and label of the page shows whole: inside the page (which the window shows
  // whole), none over another, every part of a field inside it, its editor of some size.
  static void ExpectEveryFieldWhole(TMixTaggerToolBaseForm& Tool) {
    QWidget* Page = Tool.MixTaggerFrame1;
    ASSERT_TRUE(Page->isVisible());
    EXPECT_TRUE(Tool.rect().contains(RectIn(Page, &Tool))) << "the page is cut by the window";
    const QList<QWidget*> Parts = Page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(Parts.size(), 42) << "20 fields, the song length and their 21 labels";
    for (QWidget* Part : Parts) {
      const std::string Name = Part->objectName().toStdString();
      EXPECT_TRUE(Part->isVisible()) << Name;
      EXPECT_TRUE(Page->rect().contains(Part->geometry())) << Name << " is cut by the page";
      for (QWidget* Other : Parts) {
        if (Other == Part || !Other->isVisible()) continue;
        EXPECT_FALSE(Part->geometry().intersects(Other->geometry()))
            << Name << " lies over " << Other->objectName().toStdString();
      }
      for (QWidget* Inner : Part->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (Inner->isHidden()) continue;
        EXPECT_TRUE(Part->rect().contains(Inner->geometry()))
            << Inner->objectName().toStdString() << " of " << Name << " is cut";
      }
    }
    for (QLabel* Label : Page->findChildren<QLabel*>()) {
      QWidget* Editor = Label->buddy();
      ASSERT_NE(Editor, nullptr) << Label->text().toStdString();
      EXPECT_GE(Editor->width(), 30) << Label->text().toStdString();
      EXPECT_GE(Editor->height(), Editor->fontMetrics().height()) << Label->text().toStdString();
    }
  }

  // Each caption is a label whose buddy is its field's editor, its access key drawn as the
  // key (one "&" before a letter, none shown), the whole text in view, just left of the
  // editor on its line.
  static void ExpectLabelsBesideTheirFields(TMixTaggerToolBaseForm& Tool) {
    QWidget* Page = Tool.MixTaggerFrame1;
    const QList<QLabel*> Labels = Page->findChildren<QLabel*>();
    ASSERT_EQ(Labels.size(), 22) << "21 captions and the total of discs";
    for (QLabel* Label : Labels) {
      const QString Text = Label->text();
      const std::string Name = Text.toStdString();
      QWidget* Editor = Label->buddy();
      ASSERT_NE(Editor, nullptr) << Name;
      if (Label != Tool.MixTaggerFrame1->SongLengthLabel) {
        EXPECT_EQ(Text.count(u'&'), 1) << Name;
        const qsizetype Key = Text.indexOf(u'&');
        EXPECT_TRUE(Key + 1 < Text.size() && Text[Key + 1].isLetter()) << Name;
        EXPECT_NE(Label->style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, Label), 0);
      }
      QString Shown = Text;
      Shown.remove(u'&');
      EXPECT_GE(Label->contentsRect().width(), Label->fontMetrics().horizontalAdvance(Shown)) << Name << " is cut";
      // The field: the page's widget that holds the editor (the genre panel holds its
      // choices and lists on several lines; its label is at the first).
      QWidget* Field = Editor;
      while (Field->parentWidget() != Page && Field->parentWidget() != Label->parentWidget())
        Field = Field->parentWidget();
      const QRect Caption = RectIn(Label, Page);
      const QRect EditorRect = RectIn(Editor, Page);
      const QRect FieldRect = RectIn(Field, Page);
      EXPECT_LT(Caption.right(), EditorRect.left()) << Name;
      EXPECT_LT(EditorRect.left() - Caption.right(), 48) << Name << " is far from its field";
      EXPECT_TRUE(Caption.center().y() >= FieldRect.top() && Caption.center().y() <= FieldRect.bottom())
          << Name << " is not on its field's line";
    }
  }

  // Alt + the label's key (again, while other captions share the key) puts the focus into
  // its field.
  static bool FocusByAccessKey(TMixTaggerToolBaseForm& Tool, QLabel* Label) {
    const qsizetype Key = Label->text().indexOf(u'&');
    const auto Letter = Qt::Key(Qt::Key_A + (Label->text()[Key + 1].toUpper().unicode() - u'A'));
    for (int Press = 0; Press < 6; ++Press) {
      QTest::keyClick(&Tool, Letter, Qt::AltModifier);
      QWidget* Focus = QApplication::focusWidget();
      if (Focus && (Focus == Label->buddy() || Label->buddy()->isAncestorOf(Focus))) return true;
    }
    return false;
  }

  // The page as drawn: each label and field shows in it exactly as it draws itself (no
  // other widget over it), and no field panel draws a text of its own under its parts.
  static void ExpectRenderShowsEachPartAlone(TMixTaggerToolBaseForm& Tool) {
    QWidget* Page = Tool.MixTaggerFrame1;
    const QImage Shot = Page->grab().toImage();
    SaveShot(&Tool, QStringLiteral("mix_tagger_song_page"));
    for (QWidget* Part : Page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      const std::string Name = Part->objectName().toStdString();
      const QImage Alone = Part->grab().toImage().convertToFormat(Shot.format());
      EXPECT_TRUE(Shot.copy(Part->geometry()) == Alone) << Name << " is drawn over";
      QImage Own(Part->size(), QImage::Format_ARGB32_Premultiplied);
      Own.fill(Qt::transparent);
      Part->render(&Own, QPoint(), QRegion(), QWidget::RenderFlags());
      if (qobject_cast<QLabel*>(Part) || qobject_cast<QLineEdit*>(Part)) continue;
      QImage Blank(Part->size(), QImage::Format_ARGB32_Premultiplied);
      Blank.fill(Qt::transparent);
      EXPECT_TRUE(Own == Blank) << Name << " paints a text of its own";
    }
  }

  QString mix;
};

// Tools > Tag Editors > Mix Tag Editor... on the selected file: at the size the dialog opens
// with, the sub-track page shows every field whole beside its label, each label's access key
// takes the focus into its field, and an artist and a title typed there reach the file.
TEST_F(MixTaggerWindow, EverySubTrackFieldShowsAtTheOpeningSizeAndATypedSubTrackIsSaved) {
  QAction* item = MixTaggerMenuItem();
  ASSERT_NE(item, nullptr) << "no Tools > Tag Editors > Mix Tag Editor...";
  ASSERT_TRUE(item->isEnabled());
  QString opened;
  form->Commands->RunModal = [&](QDialog& dialog) {
    auto* tool = qobject_cast<TMixTaggerToolBaseForm*>(&dialog);
    if (!tool) return int(QDialog::Rejected);
    opened = tool->GetPlayFileName();
    tool->show();
    QApplication::setActiveWindow(tool);
    EXPECT_TRUE(QTest::qWaitForWindowActive(tool, kEventCeilingMs));
    const QSize Opening = tool->size();
    EXPECT_TRUE(tool->screen()->availableGeometry().contains(tool->geometry()))
        << "the dialog leaves the screen: " << tool->geometry().x() << "," << tool->geometry().y() << " "
        << tool->width() << "x" << tool->height();
    tool->NextButton->click();
    tool->actAddTrack->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(tool->size(), Opening) << "the page needed more room than the dialog opened with";
    TMixTaggerFrame& Page = *tool->MixTaggerFrame1;
    // The numbers are to be saved, as a click on their diskettes sets them.
    Page.fldCD->SetSaveField(true);
    Page.fldReleaseYear->SetSaveField(true);
    tool->CancelButton->setFocus();
    QCoreApplication::processEvents();
    ExpectEveryFieldWhole(*tool);
    ExpectLabelsBesideTheirFields(*tool);
    ExpectRenderShowsEachPartAlone(*tool);
    for (QLabel* Label : Page.findChildren<QLabel*>()) {
      if (Label == Page.SongLengthLabel) continue;
      EXPECT_TRUE(FocusByAccessKey(*tool, Label)) << Label->text().toStdString() << " does not reach its field";
    }
    Page.fldCD->SetSaveField(false);
    Page.fldReleaseYear->SetSaveField(false);
    // Typed where the access keys lead.
    QLabel* Artist = Page.findChild<QLabel*>(QStringLiteral("fldLeadArtistLabel"));
    QLabel* Title = Page.findChild<QLabel*>(QStringLiteral("fldTitleLabel"));
    EXPECT_TRUE(Artist && FocusByAccessKey(*tool, Artist));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Lead One"));
    EXPECT_TRUE(Title && FocusByAccessKey(*tool, Title));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("First Song"));
    // Maximised the page still shows all of it.
    tool->showMaximized();
    QCoreApplication::processEvents();
    ExpectEveryFieldWhole(*tool);
    tool->SaveButton->click();
    return tool->result();
  };
  item->trigger();
  form->Commands->RunModal = nullptr;
  EXPECT_EQ(opened, mix);
  const QJsonObject stored = MixTagInFile();
  EXPECT_EQ(stored.value("tracks").toArray(),
            QJsonArray({QJsonObject{{"Artist", "Lead One"}, {"Title", "First Song"}}}))
      << QJsonDocument(stored).toJson().toStdString();
  EXPECT_EQ(stored.value("TIT2").toString(), QStringLiteral("Whole Set")) << "the file's own tag is kept";
  EXPECT_EQ(stored.value("TPE1").toString(), QStringLiteral("The DJ"));
}

}  // namespace
