// The filename-to-tag panel of the dynamic tag editor against a small fake of the tag page:
// what each option does to the page's fields, the marks, the template combo box and the
// "Quick Help" palette's code buttons, and the panel's settings.

#include "templates/DTE_AdjustTemplateFrame.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

#include "controls/KZRSpeedButton.h"
#include "fn2t_fixture.h"
#include "tags/CapitalizerUnit.h"
#include "templates/FilenameToTagHelpUnit.h"
#include "templates/TemplateSelectionForm.h"
#include "support/screenshot.h"

namespace {

// The page's fields as the panel sees them. A field the page has holds a value; "*" marks
// a changed text field, "+" a number, year or BPM field whose save toggle is down.
class FakePage : public IDTE_FilenameToTagHost {
 public:
  QString file;
  bool capitalizer = false;
  QMap<QString, QString> texts;    // text fields by id
  QSet<QString> changed, locked;   // text fields
  QMap<QString, int> numbers;      // "TRCK0", "TRCK1", "TRELY", ...
  QString bpm;
  QSet<QString> saved;
  int reloads = 0;
  std::function<void()> applyAfterLoad;
  // What loading the page from its file gives.
  QMap<QString, QString> fileTexts;
  QMap<QString, int> fileNumbers;

  void load() {
    texts = fileTexts;
    numbers = fileNumbers;
    changed.clear();
    saved.clear();
    bpm.clear();
  }

  QString CurrentFileName() const override { return file; }
  bool UseCapitalizer() const override { return capitalizer; }
  bool HasTextField(const QString& Id) const override { return texts.contains(Id); }
  QString TextFieldText(const QString& Id) const override { return texts.value(Id); }
  void EditTextField(const QString& Id, const QString& Text) override {
    if (!texts.contains(Id)) return;
    texts[Id] = Text;
    changed << Id;
  }
  void LoadTextField(const QString& Id, const QString& Text) override {
    if (!texts.contains(Id)) return;
    if (!locked.contains(Id)) texts[Id] = Text;
    changed << Id;
  }
  void LoadNumberField(const QString& Id, int Part, int Value) override {
    if (numbers.contains(Id + QString::number(Part))) numbers[Id + QString::number(Part)] = Value;
  }
  int YearFieldValue(const QString& Id) const override { return numbers.value(Id, -1); }
  void LoadYearField(const QString& Id, int Value, bool) override {
    if (numbers.contains(Id)) numbers[Id] = Value;
  }
  void LoadBPMText(const QString&, const QString& Text) override { bpm = Text; }
  void SetFieldSaved(const QString& Id) override { saved << Id; }
  void ReloadPage() override {
    ++reloads;
    load();
    if (applyAfterLoad) applyAfterLoad();
  }

  QString dump() const {
    QStringList out;
    for (auto i = texts.begin(); i != texts.end(); ++i)
      if (!i.value().isEmpty() || changed.contains(i.key()))
        out << i.key() + u'=' + i.value() + (changed.contains(i.key()) ? QStringLiteral("*") : QString());
    if (numbers.contains("TRCK0"))
      out << QStringLiteral("TRCK=%1/%2").arg(numbers["TRCK0"]).arg(numbers["TRCK1"]) +
                 (saved.contains("TRCK") ? QStringLiteral("+") : QString());
    for (const char* year : {"TRELY", "TRECY"})
      if (numbers.contains(year))
        out << QLatin1String(year) + u'=' + QString::number(numbers[year]) + (saved.contains(year) ? QStringLiteral("+") : QString());
    if (!bpm.isEmpty()) out << "TBPM=" + bpm;
    return out.join(u' ');
  }
};

class FilenamePanel : public FilenameToTagTest {
 public:
  FakePage page;
  std::unique_ptr<TDTE_AdjustTemplateFrame> panel;

  void SetUp() override {
    FilenameToTagTest::SetUp();
    page.fileTexts = {{"TART", ""}, {"TITL", ""}, {"TALB", "Kept"}, {"TREM", ""}, {"TCOMM", ""}};
    page.fileNumbers = {{"TRCK0", 7}, {"TRCK1", 12}, {"TRELY", 0}};
    page.load();
    panel = std::make_unique<TDTE_AdjustTemplateFrame>(nullptr, &main, &page);
    page.applyAfterLoad = [this] { panel->ApplyFilenameToTag(); };
  }

  // The wizard's start: the options as stored.
  void start(bool manual, bool verbose = false, bool overwrite = false, bool autosave = false) {
    TRegVantor settings;
    settings.SetFN2TAutomaticFilenameReading(!manual);
    settings.SetFN2TVerboseMode(verbose);
    settings.SetFN2TOverwriteExistingTagData(overwrite);
    settings.SetFN2TAutomaticTemplateSaving(autosave);
    panel->LoadSettings(settings);
  }

  // The wizard's load of a file page: the page, then the panel.
  void showFile(const QString& name) {
    page.file = name;
    page.load();
    panel->NewFile(name);
    panel->ApplyFilenameToTag();
  }
  // The user's template: set as the box's text, then committed with Return.
  void typeTemplate(const QString& text) {
    panel->TemplateCombo->setEditText(text);
    QTest::keyClick(panel->TemplateCombo->lineEdit(), Qt::Key_Return);
  }

  QString marks() const {
    return QString(panel->RedImage->isHidden() ? "" : "red") + (panel->GreenImage->isHidden() ? "" : "green");
  }
  // The codes whose buttons are down in the "Quick Help" palette.
  QString codesDown() const {
    QStringList codes;
    for (auto* b : panel->HelpForm()->TagFieldsPanel->findChildren<QToolButton*>())
      if (b->isChecked()) codes << b->toolTip();
    codes.sort();
    return codes.join(u' ');
  }
};

// The edge cases of the panel, each from a fresh wizard on the file page of one file.
TEST_F(FilenamePanel, FillsThePageAsItsOptionsSay) {
  const QString song = QStringLiteral("/music/01 - Artist - Title (Mix).mp3");
  enum Options { Automatic = 0, Manual = 1, Verbose = 2, Overwrite = 4 };
  struct Case {
    const char* name;
    int options;
    std::function<void(FilenamePanel*)> steps;
    const char* fields;
    const char* marks;
    const char* combo;
    const char* codes;
  } cases[] = {
      {"off: nothing changes whatever the name", Manual | Overwrite,
       [&](FilenamePanel* t) { t->showFile(song); },
       "TALB=Kept TRCK=7/12 TRELY=0", "", "", ""},
      {"automatic: the engine's template fills the empty fields and the track", Automatic,
       [&](FilenamePanel* t) {
         t->showFile(song);
         t->panel->actUseFilenameToTag->trigger();
       },
       "TALB=Kept TART=Artist* TITL=Title* TREM=Mix* TRCK=1/12+ TRELY=0", "green", "%ctr - %art - %tit (%rmx)",
       "%art %ctr %rmx %tit"},
      {"overwrite off: an album with text keeps it, the track still changes", Manual,
       [](FilenamePanel* t) {
         t->showFile("/music/Band - Record - 05 - Song.mp3");
         t->panel->actUseFilenameToTag->trigger();
         t->typeTemplate("%art - %alb - %ctr - %tit");
       },
       "TALB=Kept TART=Band* TITL=Song* TRCK=5/12+ TRELY=0", "green", "%art - %alb - %ctr - %tit",
       "%alb %art %ctr %tit"},
      {"overwrite on: the album is replaced", Manual | Overwrite,
       [](FilenamePanel* t) {
         t->showFile("/music/Band - Record - 05 - Song.mp3");
         t->panel->actUseFilenameToTag->trigger();
         t->typeTemplate("%art - %alb - %ctr - %tit");
       },
       "TALB=Record* TART=Band* TITL=Song* TRCK=5/12+ TRELY=0", "green", "%art - %alb - %ctr - %tit",
       "%alb %art %ctr %tit"},
      {"manual, no match: red, the typed template stays, every code up, no field changes", Manual,
       [&](FilenamePanel* t) {
         t->showFile(song);
         t->panel->actUseFilenameToTag->trigger();
         t->typeTemplate("%art = %tit");
       },
       "TALB=Kept TRCK=7/12 TRELY=0", "red", "%art = %tit", ""},
      {"automatic, the user aborts the choice: the combo is emptied, red", Automatic | Verbose,
       [&](FilenamePanel* t) {
         t->showFile(song);
         QTimer::singleShot(0, [] {
           if (auto* form = TTemplateSelectionForm::Instance()) form->reject();
         });
         t->panel->actUseFilenameToTag->trigger();
       },
       "TALB=Kept TRCK=7/12 TRELY=0", "red", "", ""},
      {"a track number too large for a number leaves the track, which is still saved", Manual,
       [](FilenamePanel* t) {
         t->showFile("/music/99999999999 - Song 2024.mp3");
         t->panel->actUseFilenameToTag->trigger();
         t->typeTemplate("%ctr - %tit %rly");
       },
       "TALB=Kept TITL=Song* TRCK=7/12+ TRELY=2024+", "green", "%ctr - %tit %rly", "%ccd %ctr %rly %tit"},
      {"without revert a new template adds to what the last one wrote", Manual,
       [&](FilenamePanel* t) {
         t->showFile(song);
         t->panel->actUseFilenameToTag->trigger();
         t->typeTemplate("%ctr - %art - %tit (%rmx)");
         t->typeTemplate("%ctr - %tit - %com (%rmx)");
       },
       "TALB=Kept TART=Artist* TCOMM=Title* TITL=Title* TREM=Mix* TRCK=1/12+ TRELY=0", "green",
       "%ctr - %tit - %com (%rmx)", "%com %ctr %rmx %tit"},
      {"with revert a new template starts from the file again", Manual,
       [&](FilenamePanel* t) {
         t->showFile(song);
         t->panel->actUseFilenameToTag->trigger();
         t->typeTemplate("%ctr - %art - %tit (%rmx)");
         t->panel->actAutoRevert->trigger();
         t->typeTemplate("%ctr - %tit - %com (%rmx)");
       },
       "TALB=Kept TCOMM=Title* TITL=Artist* TREM=Mix* TRCK=1/12+ TRELY=0", "green", "%ctr - %tit - %com (%rmx)",
       "%com %ctr %rmx %tit"},
      {"the tool bar command applies once and leaves the option off", Automatic,
       [&](FilenamePanel* t) {
         t->showFile(song);
         t->panel->actFileNameToTag->trigger();
         EXPECT_FALSE(t->panel->actUseFilenameToTag->isChecked());
         EXPECT_EQ(t->page.dump(), "TALB=Kept TART=Artist* TITL=Title* TREM=Mix* TRCK=1/12+ TRELY=0");
         t->page.load();
         t->panel->ApplyFilenameToTag();  // the next file: off again
       },
       "TALB=Kept TRCK=7/12 TRELY=0", "", "", "%art %ctr %rmx %tit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panel.reset();
    panel = std::make_unique<TDTE_AdjustTemplateFrame>(nullptr, &main, &page);
    start(c.options & Manual, c.options & Verbose, c.options & Overwrite);
    c.steps(this);
    EXPECT_EQ(page.dump(), QString::fromUtf8(c.fields));
    EXPECT_EQ(marks(), QLatin1String(c.marks));
    EXPECT_EQ(panel->TemplateCombo->currentText(), QLatin1String(c.combo));
    EXPECT_EQ(codesDown(), QLatin1String(c.codes));
  }
}

// With the wizard's "Use Capitalizer" on, the values are capitalized; the artist is loaded,
// so a locked artist keeps its text (and is written), the others are set as edits.
TEST_F(FilenamePanel, CapitalizesWhenTheWizardSaysSo) {
  class CapitalizingMainForm : public FakeMainForm {
   public:
    TCapitalizerObject capitalizer;
    TCapitalizerObject* GetCapitalizer() override { return &capitalizer; }
  } capitalizing;
  panel.reset();
  panel = std::make_unique<TDTE_AdjustTemplateFrame>(nullptr, &capitalizing, &page);
  start(true, false, true);
  page.capitalizer = true;
  page.fileTexts["TART"] = "Locked Artist";
  page.locked << "TART";
  showFile("/music/01 - the artist - some title (club mix).mp3");
  panel->actUseFilenameToTag->trigger();
  typeTemplate("%ctr - %art - %tit (%rmx)");
  EXPECT_EQ(page.dump(), "TALB=Kept TART=Locked Artist* TITL=Some Title* TREM=Club Mix* TRCK=1/12+ TRELY=0");
  page.locked.clear();
  typeTemplate("%ctr - %art - %tit (%rmx) ");
  typeTemplate("%ctr - %art - %tit (%rmx)");
  EXPECT_EQ(page.texts["TART"], "The Artist");
}

// Manual reading applies a template only when the user commits it: keys typed into the box
// and clicks in the "Quick Help" palette build it without touching the page; Return, a
// choice from the list, or leaving the box for another control applies it.
TEST_F(FilenamePanel, ATemplateIsAppliedWhenCommittedNeverWhileItIsBuilt) {
  const QString song = QStringLiteral("/music/01 - Delta Force - Night Drive.mp3");
  const QString untouched = "TALB=Kept TRCK=7/12 TRELY=0";
  const QString applied = "TALB=Kept TART=Delta Force* TITL=Night Drive* TRCK=1/12+ TRELY=0";
  const auto paletteCode = [this](const char* code) {
    for (auto* b : panel->HelpForm()->TagFieldsPanel->findChildren<QToolButton*>())
      if (b->toolTip() == QLatin1String(code)) b->click();
  };
  struct Case {
    const char* name;
    std::function<void(FilenamePanel*)> build, commit;
  } cases[] = {
      {"typed, then Return", [](FilenamePanel* t) { QTest::keyClicks(t->panel->TemplateCombo->lineEdit(), "%ctr - %art - %tit"); },
       [](FilenamePanel* t) { QTest::keyClick(t->panel->TemplateCombo->lineEdit(), Qt::Key_Enter); }},
      {"from the palette, then Return",
       [&](FilenamePanel*) {
         paletteCode("%ctr");
         panel->TemplateCombo->lineEdit()->insert(" - ");
         paletteCode("%art");
         panel->TemplateCombo->lineEdit()->insert(" - ");
         paletteCode("%tit");
       },
       [](FilenamePanel* t) { QTest::keyClick(t->panel->TemplateCombo->lineEdit(), Qt::Key_Return); }},
      {"typed, then left for another control",
       [](FilenamePanel* t) { QTest::keyClicks(t->panel->TemplateCombo->lineEdit(), "%ctr - %art - %tit"); },
       [](FilenamePanel* t) {
         QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
         QCoreApplication::sendEvent(t->panel->TemplateCombo->lineEdit(), &out);
       }},
      {"chosen from the list", [](FilenamePanel* t) { t->panel->TemplateCombo->addItem("%ctr - %art - %tit"); },
       [](FilenamePanel* t) {
         t->panel->TemplateCombo->setCurrentIndex(t->panel->TemplateCombo->count() - 1);
         emit t->panel->TemplateCombo->textActivated(t->panel->TemplateCombo->currentText());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panel.reset();
    panel = std::make_unique<TDTE_AdjustTemplateFrame>(nullptr, &main, &page);
    start(true);
    showFile(song);
    panel->actUseFilenameToTag->trigger();
    c.build(this);
    EXPECT_EQ(page.dump(), untouched) << "a template on its way was applied";
    // Switching to the palette's window is no commit.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(panel->TemplateCombo->lineEdit(), &away);
    EXPECT_EQ(page.dump(), untouched);
    c.commit(this);
    EXPECT_EQ(page.dump(), applied);
    EXPECT_EQ(marks(), "green");
  }
}

// Switching the option off and on: the controls follow; manual reading enables the combo
// box and shows the "Quick Help" palette.
TEST_F(FilenamePanel, ControlsFollowTheOptions) {
  showFile("/music/01 - Artist - Title (Mix).mp3");
  EXPECT_EQ(panel->StrippedFilenameEdit->text(), "01 - Artist - Title (Mix)");
  for (QAction* a : {panel->actManualFilenameReading, panel->actVerboseMode, panel->actAutoRevert})
    EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
  EXPECT_TRUE(panel->actUseFilenameToTag->isEnabled());
  EXPECT_FALSE(panel->TemplateCombo->isEnabled());
  EXPECT_FALSE(panel->FullPathButton->isEnabled());

  panel->UseFN2TButton->Click();
  EXPECT_TRUE(panel->actUseFilenameToTag->isChecked());
  EXPECT_TRUE(panel->UseFN2TButton->Down());
  EXPECT_TRUE(panel->FullPathButton->isEnabled());
  EXPECT_FALSE(panel->TemplateCombo->isEnabled());  // automatic reading
  EXPECT_FALSE(panel->HelpForm()->isVisible());

  panel->ManualFilenameReadingButton->Click();
  EXPECT_TRUE(panel->actManualFilenameReading->isChecked());
  EXPECT_FALSE(panel->actAutomaticFilenameReading->isChecked());
  EXPECT_TRUE(panel->ManualFilenameReadingButton->Down());
  EXPECT_TRUE(panel->TemplateCombo->isEnabled());
  EXPECT_TRUE(panel->HelpForm()->isVisible());
  EXPECT_EQ(panel->HelpForm()->TargetCombo(), panel->TemplateCombo);

  // Full path: the engine reads the whole path.
  panel->FullPathButton->Click();
  EXPECT_TRUE(panel->actFullPathReading->isChecked());
  EXPECT_TRUE(panel->Engine()->UseFullPath);
  EXPECT_EQ(panel->StrippedFilenameEdit->text(), "/music/01 - Artist - Title (Mix)");

  panel->UseFN2TButton->Click();
  EXPECT_FALSE(panel->HelpForm()->isVisible());
  EXPECT_FALSE(panel->TemplateCombo->isEnabled());
  EXPECT_EQ(panel->TemplateCombo->currentText(), "");

  // The submenu lists the options in the wizard's order.
  QStringList menu;
  for (QAction* a : panel->FilenameToTagMenu()->actions()) menu << (a->isSeparator() ? "-" : a->objectName());
  EXPECT_EQ(menu, (QStringList{"actAutomaticFilenameReading", "actManualFilenameReading", "-", "actFullPathReading",
                               "actVerboseMode", "actOverwriteExistingData", "actAutomaticTemplateSaving",
                               "actAutoRevert", "-", "actUseFilenameToTag"}));
}

// Templates the user keeps: the save button, automatic saving of a template that matched
// the previous file, and the combo's items written as the engine's user templates.
TEST_F(FilenamePanel, KeepsTheUsersTemplates) {
  panel.reset();  // it writes its own (empty) list when it goes
  WriteUserTemplate("%art - %tit");
  panel = std::make_unique<TDTE_AdjustTemplateFrame>(nullptr, &main, &page);
  EXPECT_EQ(panel->TemplateCombo->count(), 1);
  start(true, false, false, true);
  showFile("/music/Band - Record - 05 - Song.mp3");
  panel->actUseFilenameToTag->trigger();
  typeTemplate("%art - %alb - %ctr - %tit");
  EXPECT_TRUE(panel->SaveTemplateButton->isEnabled());
  showFile("/music/Other - Disc - 06 - Tune.mp3");
  EXPECT_EQ(panel->TemplateCombo->count(), 2);
  EXPECT_EQ(page.dump(), "TALB=Kept TART=Other* TITL=Tune* TRCK=6/12+ TRELY=0");

  typeTemplate("%art - %alb - %ctr - %tit.x");
  EXPECT_FALSE(panel->SaveTemplateButton->isEnabled());  // red
  typeTemplate("%art - %alb - %ctr");
  panel->SaveTemplateButton->click();
  panel->SaveTemplateButton->click();
  EXPECT_EQ(panel->TemplateCombo->count(), 3);
  panel.reset();
  EXPECT_EQ(Engine()->UserTemplates,
            (QStringList{"%art - %tit", "%art - %alb - %ctr - %tit", "%art - %alb - %ctr"}));
}

// The options are read from and written to the settings; "Use Filename To Tag" and the
// automatic revert are never stored and start off.
TEST_F(FilenamePanel, StoresItsSettings) {
  TRegVantor settings;
  settings.SetFN2TAutomaticFilenameReading(false);
  settings.SetFN2TVerboseMode(true);
  settings.SetFN2TUseFullPath(true);
  settings.SetFN2TVisible(true);
  panel->LoadSettings(settings);
  EXPECT_TRUE(panel->actManualFilenameReading->isChecked());
  EXPECT_TRUE(panel->ManualFilenameReadingButton->Down());
  EXPECT_TRUE(panel->actVerboseMode->isChecked());
  EXPECT_TRUE(panel->VerboseModeButton->Down());
  EXPECT_TRUE(panel->Engine()->UseFullPath);
  EXPECT_EQ(panel->Engine()->MatchMode, 0);
  EXPECT_TRUE(panel->ShowFilenamePanel());
  EXPECT_FALSE(panel->actUseFilenameToTag->isChecked());
  EXPECT_FALSE(panel->actAutoRevert->isChecked());

  panel->SetExpanded(false);
  panel->actUseFilenameToTag->trigger();
  panel->OverwriteExistingButton->Click();
  EXPECT_TRUE(panel->OverwriteExistingButton->Down());
  panel->SaveSettings(settings);
  EXPECT_FALSE(settings.GetFN2TVisible());
  EXPECT_TRUE(settings.GetFN2TOverwriteExistingTagData());
  EXPECT_FALSE(settings.GetFN2TAutomaticFilenameReading());
  EXPECT_TRUE(settings.GetFN2TUseFullPath());
}

// The panel laid out with a matched name, for a look.
TEST_F(FilenamePanel, Screenshot) {
  showFile("/music/01 - Artist - Title (Mix).mp3");
  panel->actUseFilenameToTag->trigger();
  panel->resize(640, panel->height());
  panel->show();
  EXPECT_TRUE(SaveScreenshot(panel.get(), QStringLiteral("dte_filename_panel")));
}

}  // namespace
