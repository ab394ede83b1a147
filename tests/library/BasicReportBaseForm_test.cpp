// The basic report window driven through its controls' names: the settings it shows and
// keeps, which options it enables, and the files it writes from a list.
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "controls/KZRHTMLColorEdit.h"
#include "controls/KZRSpeedButton.h"
#include "core/settings_fixture.h"
#include "explorer/list_fixture.h"
#include "library/BasicReportBaseFormUnit.h"
#include "support/qstring_print.h"

namespace {

constexpr int kFolderExplorer = 0, kDatabaseExplorer = 2;

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class BasicReportForm : public SettingsTree {
 protected:
  TBasicReportBaseForm& Open(int viewKind) {
    form = std::make_unique<TBasicReportBaseForm>(nullptr, viewKind, &list, &settings);
    form->CacheFolder = dir.path() + "/";
    form->show();
    return *form;
  }
  QStringList Ticked() const {
    QStringList out;
    for (const TReportColumn& c : form->Columns())
      if (c.Ticked) out << c.Caption;
    return out;
  }

  TRegVantor settings;
  TestList list{nullptr, nullptr, TKZRContainer::ExplorerViewKey(), false, false};
  QTemporaryDir dir;
  std::unique_ptr<TBasicReportBaseForm> form;
};

TEST_F(BasicReportForm, ShowsTheDefaultsAndKeepsTheChoicesWhenFreed) {
  TBasicReportBaseForm& f = Open(kDatabaseExplorer);
  EXPECT_TRUE(f.TextRadioButton->isChecked());
  EXPECT_FALSE(f.HTMLOptionsPanel->isVisibleTo(&f));
  EXPECT_EQ(f.ColorEdits[0]->HTMLColor(), "AAAAAA");
  EXPECT_EQ(f.ColorEdits[3]->HTMLColor(), "FEFEFE");
  EXPECT_EQ(f.ItemsCheckListBox->count(), 33);
  EXPECT_EQ(Ticked().size(), 33);
  EXPECT_FALSE(f.ExcludeNameCheckBox->isEnabled());  // folders and more are shown

  f.HTMLRadioButton->click();
  EXPECT_TRUE(f.HTMLOptionsPanel->isVisibleTo(&f));
  f.NoneKZRSpeedButton->Click();
  f.ItemsCheckListBox->item(1)->setCheckState(Qt::Checked);  // "Number Of Folders"
  f.ItemsCheckListBox->setCurrentRow(1);
  f.UpKZRSpeedButton->Click();
  f.UpKZRSpeedButton->Click();  // at the top: nothing happens
  f.ChooseColor = [](QColor& c) { return c = QColor(0x12, 0x34, 0x56), true; };
  f.ChangeColorClick(0);
  EXPECT_EQ(f.ColorEdits[0]->HTMLColor(), "123456");
  form.reset();

  EXPECT_EQ(settings.GetBasicReportReportMode(), 1);
  EXPECT_TRUE(settings.GetBasicReportFieldOrder().startsWith("Number Of Folders,Number Of Volumes,Number Of Files,"));
  EXPECT_TRUE(settings.GetBasicReportFieldVisibility().startsWith("1,0,0,"));
  EXPECT_EQ(settings.GetBasicReportColor1(), 0x563412);  // red in the low byte
}

TEST_F(BasicReportForm, StoredChoicesComeBackAndFileRowsAloneAllowExclude) {
  settings.SetBasicReportFieldOrder("Artist,Title,Genre");
  settings.SetBasicReportFieldVisibility("0,1");  // shorter than the order
  settings.SetBasicReportUseFolders(false);
  settings.SetBasicReportReportMode(2);
  TBasicReportBaseForm& f = Open(kFolderExplorer);
  EXPECT_EQ(Ticked(), QStringList{"Title"});
  EXPECT_FALSE(f.TextRadioButton->isChecked());
  EXPECT_FALSE(f.HTMLRadioButton->isChecked());
  EXPECT_EQ(f.GetMode(), 0);
  EXPECT_FALSE(f.LibrariesCheckBox->isEnabled());
  EXPECT_TRUE(f.ExcludeNameCheckBox->isEnabled());  // in the folder explorer only folders matter
  f.FoldersCheckBox->click();
  EXPECT_FALSE(f.ExcludeNameCheckBox->isEnabled());

  // Neither format chosen: the report file is written empty.
  dialogs.saveNames = {dir.filePath("empty.html")};
  f.Button1->click();
  EXPECT_TRUE(QFile::exists(dir.filePath("empty.html")));
  EXPECT_EQ(readAll(dir.filePath("empty.html")), "");
  form.reset();
  EXPECT_EQ(settings.GetBasicReportReportMode(), 2);  // left as it was
  EXPECT_TRUE(settings.GetBasicReportUseLibraries());
}

TEST_F(BasicReportForm, CreateReportWritesTheListLeavingOutDisabledElements) {
  list.Add([](TKZRNodeData& d) { d.Library = "Lib"; d.Path = "/m/"; d.FileName = "a.mp3"; d.Artist = "Ann"; });
  settings.SetBasicReportFieldOrder("Artist");
  settings.SetBasicReportFieldVisibility("1");
  TBasicReportBaseForm& f = Open(kFolderExplorer);
  f.TextSeparatorEdit->setText(";");
  dialogs.saveNames = {dir.filePath("r.txt")};
  f.Button1->click();
  ASSERT_EQ(dialogs.saveRequests.size(), 1u);
  EXPECT_EQ(dialogs.saveRequests[0].defaultExt, "txt");
  EXPECT_EQ(dialogs.saveRequests[0].filter, "Text Files (*.txt)|*.txt");
  // Libraries and volumes are ticked but disabled here: no rows of theirs; Exclude is
  // ticked but disabled (folders shown): the name column is written.
  EXPECT_EQ(QString::fromUtf8(readAll(dir.filePath("r.txt"))),
            "Name     ;Artist\r\n"
            "--------- ------\r\n"
            "  /m/    ;      \r\n"
            "    a.mp3;Ann   \r\n");
}

TEST_F(BasicReportForm, PreviewReplacesItsOwnFileAndNeverFollowsALinkThere) {
  list.Add([](TKZRNodeData& d) { d.Path = "/m/"; d.FileName = "a.mp3"; });
  const QString victim = dir.filePath("victim.txt");
  ASSERT_TRUE(QFile(victim).open(QIODevice::WriteOnly));
  ASSERT_TRUE(QFile::link(victim, dir.filePath("~brep.txt")));
  TBasicReportBaseForm& f = Open(kFolderExplorer);
  QStringList opened;
  f.OpenFile = [&](const QString& path) { return opened << path, true; };
  f.PreviewButton->click();
  f.PreviewButton->click();
  EXPECT_EQ(opened, QStringList(2, dir.filePath("~brep.txt")));
  EXPECT_FALSE(QFileInfo(dir.filePath("~brep.txt")).isSymLink());
  EXPECT_TRUE(readAll(dir.filePath("~brep.txt")).contains("a.mp3"));
  EXPECT_EQ(readAll(victim), "");
}

}  // namespace
