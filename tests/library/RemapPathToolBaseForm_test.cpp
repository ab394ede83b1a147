// The remap dialog in its two modes, driven by its controls' names.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "library/RemapPathToolBaseFormUnit.h"

TEST(RemapPathDialog, FolderModeEnablesOKOnlyForAnExistingAbsoluteFolder) {
  QTemporaryDir dir;
  TRemapPathToolBaseForm form;
  EXPECT_EQ(TRemapPathToolBaseForm::Instance, &form);
  // Mode has to be set before SetupMode, which fits the title and label to it.
  form.Mode = 0;
  form.SetupMode();
  EXPECT_EQ(form.windowTitle(), "Select the new path");
  EXPECT_EQ(form.findChild<QLabel*>("Label1")->text(), "Path");
  auto* edit = form.findChild<QLineEdit*>("NewPathEdit");
  auto* ok = form.findChild<QPushButton*>("OKButton");
  EXPECT_FALSE(ok->isEnabled());
  // A trailing slash is accepted; "." exists but is relative, so it is refused.
  const struct {
    QString text;
    bool enabled;
  } rows[] = {{dir.path() + "/mis", false}, {dir.path(), true}, {dir.path() + "/", true}, {".", false}, {"", false}};
  for (const auto& r : rows) {
    edit->clear();
    // Typed key by key, so OK is judged anew on the way: "/mis" passes through the existing folder
    // and must switch OK off again.
    QTest::keyClicks(edit, r.text);
    EXPECT_EQ(ok->isEnabled(), r.enabled) << r.text.toStdString();
  }
}

TEST(RemapPathDialog, FileNameModeHidesTheTipAndWantsAnExistingFile) {
  QTemporaryDir dir;
  QFile(dir.filePath("a.mp3")).open(QIODevice::WriteOnly);
  {
    TRemapPathToolBaseForm form;
    form.Mode = 1;
    form.SetupMode();
    // isVisible() is false for the children of a window not yet shown, so the tip checks would
    // prove nothing without this.
    form.show();
    EXPECT_EQ(form.windowTitle(), "Select the new filename");
    EXPECT_EQ(form.findChild<QLabel*>("Label1")->text(), "Filename");
    EXPECT_FALSE(form.findChild<QLabel*>("TipLabel")->isVisible());
    EXPECT_FALSE(form.findChild<QLabel*>("TipImage")->isVisible());
    auto* edit = form.findChild<QLineEdit*>("NewPathEdit");
    auto* ok = form.findChild<QPushButton*>("OKButton");
    // An existing folder is not enough in this mode.
    edit->setText(dir.path());
    EXPECT_FALSE(ok->isEnabled());
    edit->setText(dir.filePath("a.mp3"));
    EXPECT_TRUE(ok->isEnabled());
  }
  // The form clears the pointer when it is destroyed, so no one is left with a dangling one.
  EXPECT_EQ(TRemapPathToolBaseForm::Instance, nullptr);
}
