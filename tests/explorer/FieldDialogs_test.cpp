/*
 * Runs the tag editor's small field dialogs as a caller would: create one, fill it through its
 * setters or widgets, close it with a named button and read the values back. Acceptance shows in
 * the dialog's result, and the getters read the fields both while it is open and after it has
 * closed. File choosers and messages go through ScriptedDialogs, which is given the file names to
 * return and records the messages shown, so it has to exist before an action opens a chooser.
 * Files are written to temporary folders that vanish with the test.
 */
#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "controls/KZRSpeedButton.h"
#include "explorer/APICToolBaseFormUnit.h"
#include "explorer/BPMCounterToolBaseFormUnit.h"
#include "explorer/IPLMCLToolBaseFormUnit.h"
#include "explorer/SelectDateToolBaseFormUnit.h"
#include "explorer/TXXXWXXXToolBaseFormUnit.h"
#include "explorer/USLTToolBaseFormUnit.h"
#include "field_dialog_fixture.h"
#include "support/file_bytes.h"
#include "support/picture_bytes.h"
#include "support/qstring_print.h"
#include "support/scripted_dialogs.h"
#include "tags/id32_attachedpicture.h"
#include "tags/language_object.h"

namespace {

// ---- every dialog

TEST(FieldDialogs, EachIsHeldByItsGlobalReferenceUntilItIsFreed) {
  struct Case {
    const char* name;
    const char* ok;
    std::function<QDialog*()> create;
    std::function<QDialog*()> reference;
  };
  const Case cases[] = {
      {"lyrics", "OKButton", [] { return new TUSLTToolBaseForm; }, [] { return USLTToolBaseForm; }},
      {"date", "OKButton", [] { return new TSelectDateToolBaseForm; }, [] { return SelectDateToolBaseForm; }},
      {"picture", "btnOK", [] { return new TAPICToolBaseForm; }, [] { return APICToolBaseForm; }},
      {"user text", "OKButton", [] { return new TTXXXWXXXToolBaseForm; }, [] { return TXXXWXXXToolBaseForm; }},
      {"tempo", "OKButton", [] { return new TBPMCounterToolBaseForm; }, [] { return BPMCounterToolBaseForm; }},
      {"credits", "OKButton", [] { return new TIPLMCLToolBaseForm; }, [] { return IPLMCLToolBaseForm; }},
  };
  for (const Case& c : cases) {
    // A dialog left over from an earlier test would make the checks below meaningless, so the test
    // stops here if the pointer is already set.
    ASSERT_EQ(c.reference(), nullptr) << c.name;
    std::unique_ptr<QDialog> first(c.create());
    EXPECT_EQ(c.reference(), first.get()) << c.name;
    EXPECT_TRUE(first->findChild<QPushButton*>(c.ok)->isDefault()) << c.name << ": OK is the default button";
    // Deleting through the QDialog pointer reaches the derived destructor, since QObject's
    // destructor is virtual. That destructor is what clears the reference.
    first.reset();
    EXPECT_EQ(c.reference(), nullptr) << c.name << ": freeing the dialog clears its reference";
  }
}

// ---- lyrics and comments

TEST(USLTToolBaseForm, OKHandsBackWhatWasFilledInAndChosen) {
  TLANObject languages;
  const struct {
    const char* name;
    QStringList descriptions;
    QString language, description, text;
    QString languageRead, code;
  } cases[] = {
      {"a name the table holds twice", {"Verse"}, "Swedish", "Verse", "Rad ett\nrad två", "Swedish", "sve"},
      {"picked case-blind", {}, "english", "", "la la", "English", "eng"},
      {"no language chosen", {"A", "B"}, "", "B", "x", "", ""},
      {"a language the list lacks", {}, "Klingon", "typed", "", "", ""},
      {"an empty text", {}, "French", "Empty", "", "French", "fra"},
  };
  for (const auto& c : cases) {
    TUSLTToolBaseForm form;
    form.ToolNameLabel->setText("Add Unsynchronized Lyrics");
    form.SetDescriptionItems(c.descriptions);
    form.SelectLanguage(c.language);
    form.SetDescription(c.description);
    form.SetText(c.text);
    ASSERT_EQ(CloseWith(form, "OKButton"), QDialog::Accepted) << c.name;
    EXPECT_EQ(form.LanguageText(), c.languageRead) << c.name;
    EXPECT_EQ(languages.NameToCode(form.LanguageText()), c.code) << c.name;
    EXPECT_EQ(form.DescriptionText(), c.description) << c.name;
    EXPECT_EQ(form.Text(), c.text) << c.name;
  }
}

// The getters follow the widgets at once, before a button is pressed. They are not emptied for a
// cancelled dialog here; the caller learns of the cancel from the Rejected result and must check
// that before reading.
TEST(USLTToolBaseForm, TheUserEditsTheFieldsAndCancelHandsBackNothing) {
  TUSLTToolBaseForm form;
  form.SetDescriptionItems({"Chorus", "Verse"});
  form.show();
  form.DescriptionComboBox->setCurrentIndex(1);
  QTest::keyClicks(form.memoUSLT, "first line");
  form.cmbLanguage->setCurrentIndex(form.cmbLanguage->findText("German"));
  EXPECT_EQ(form.DescriptionText(), "Verse");
  EXPECT_EQ(form.Text(), "first line");
  EXPECT_EQ(form.LanguageText(), "German");
  EXPECT_EQ(CloseWith(form, "CancelButton"), QDialog::Rejected);
}

// The language table can hold a name more than once, so its names are reduced to one each before
// comparing. Equal sizes together with every name being found prove that the list has each name
// exactly once and nothing else.
TEST(USLTToolBaseForm, TheLanguageListIsEveryNameOnceSortedAndNoneIsChosenAtFirst) {
  TUSLTToolBaseForm form;
  QStringList shown;
  for (int i = 0; i < form.cmbLanguage->count(); ++i) shown << form.cmbLanguage->itemText(i);
  QStringList names;
  TLANObject().FillStrings(names);
  names.removeDuplicates();
  EXPECT_EQ(shown.size(), names.size());
  QStringList sorted = shown;
  sorted.sort(Qt::CaseInsensitive);
  EXPECT_EQ(shown, sorted);
  for (const QString& n : names) EXPECT_TRUE(shown.contains(n)) << n.toStdString();
  // Qt selects the first item when an empty drop-down list is filled, so the dialog has to take
  // that selection back. Otherwise an untouched dialog would hand back the first language.
  EXPECT_EQ(form.cmbLanguage->currentIndex(), -1);
  EXPECT_FALSE(form.cmbLanguage->isEditable()) << "a drop-down list: no language can be typed";
}

TEST(USLTToolBaseForm, TheTextIsImportedFromAndExportedToATextFile) {
  QTemporaryDir dir;
  ScriptedDialogs dialogs;
  TUSLTToolBaseForm form;
  const QString latin1 = dir.filePath("latin1.txt");
  // These bytes are not valid UTF-8, so the import has to read them as Latin-1: E9 becomes é and
  // EF becomes ï. Each CR LF becomes a single line feed, and the last line end adds no empty line.
  writeFile(latin1, "caf\xE9\r\nna\xEFve\r\n");
  dialogs.openNames = {latin1};
  form.actImport->trigger();
  EXPECT_EQ(form.Text(), QString("café\nnaïve"));

  form.SetText(QString("één\ntwee"));
  const QString exported = dir.filePath("out.txt");
  dialogs.saveNames = {exported};
  form.actExport->trigger();
  // The export is UTF-8 without a byte order mark. Lines end in CR LF, including the last one,
  // which has no line end in the dialog.
  EXPECT_EQ(readFileBytes(exported), QByteArray("\xC3\xA9\xC3\xA9n\r\ntwee\r\n"));
  dialogs.openNames = {exported};
  form.SetText("replaced");
  form.actImport->trigger();
  EXPECT_EQ(form.Text(), QString("één\ntwee")) << "what is exported imports back unchanged";

  // A chooser closed without a file and a file that cannot be read leave the text alone;
  // the failure is said.
  form.actImport->trigger();
  dialogs.openNames = {dir.filePath("missing.txt")};
  form.actImport->trigger();
  EXPECT_EQ(form.Text(), QString("één\ntwee"));
  // Two imports brought nothing, but only one message is expected: closing the chooser is silent,
  // and only the unreadable file is reported, by name.
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_TRUE(dialogs.shown[0].contains("missing.txt")) << dialogs.shown[0].toStdString();
  // The folder does not exist, so the file cannot be created.
  dialogs.saveNames = {dir.filePath("no/such/folder/out.txt")};
  form.actExport->trigger();
  EXPECT_EQ(dialogs.shown.size(), 2) << "a failed export is reported";
}

// ---- dates

TEST(SelectDateToolBaseForm, OpensOnTheFieldsDateOrTheNearestTheCalendarCanShow) {
  const struct {
    int year, month, day;
    QDate shown;
  } cases[] = {
      {2004, 5, 17, {2004, 5, 17}},  {0, 0, 0, {1753, 1, 1}},     {1200, 7, 9, {1753, 7, 9}},
      {1752, 12, 31, {1753, 12, 31}}, {1999, 0, 12, {1999, 1, 12}}, {1999, 6, 0, {1999, 6, 1}},
      {2004, 2, 31, {2004, 2, 29}},   {2003, 2, 31, {2003, 2, 28}}, {2001, 13, 1, {2001, 12, 1}},
  };
  for (const auto& c : cases) {
    TSelectDateToolBaseForm form;
    form.SetDate(c.year, c.month, c.day);
    EXPECT_EQ(form.Calendar->selectedDate(), c.shown) << c.year << "-" << c.month << "-" << c.day;
    // QCalendarWidget keeps the page it shows apart from the selected date, so both are checked;
    // the user must see the month that holds the selection.
    EXPECT_EQ(form.Calendar->yearShown(), c.shown.year());
    EXPECT_EQ(form.Calendar->monthShown(), c.shown.month());
  }
}

TEST(SelectDateToolBaseForm, OKHandsBackTheChosenDateAndANewDialogOpensOnToday) {
  TSelectDateToolBaseForm fresh;
  EXPECT_EQ(fresh.Date(), QDate::currentDate());
  EXPECT_EQ(fresh.windowTitle(), "Select Month/Date");
  EXPECT_EQ(fresh.ToolNameLabel->text(), "Select the desired date");

  TSelectDateToolBaseForm form;
  form.SetDate(1998, 3, 4);
  form.Calendar->setSelectedDate(QDate(1998, 3, 21));  // the user picks another day
  ASSERT_EQ(CloseWith(form, "OKButton"), QDialog::Accepted);
  EXPECT_EQ(form.Date(), QDate(1998, 3, 21));

  TSelectDateToolBaseForm cancelled;
  cancelled.SetDate(1998, 3, 4);
  EXPECT_EQ(CloseWith(cancelled, "CancelButton"), QDialog::Rejected);
}

// ---- user texts and links

TEST(TXXXWXXXToolBaseForm, OKHandsBackBothFieldsAndCancelNothing) {
  const struct {
    QString description, content;
  } cases[] = {
      {"CATALOG", "ABC-123"}, {"Home", "https://example.org/a?b=c&d=é"}, {"", ""}, {"  spaced  ", "; / \\ |"}};
  for (const auto& c : cases) {
    TTXXXWXXXToolBaseForm form;
    form.ToolNameLabel->setText("Edit User Defined Text");
    form.edtDescription->setText(c.description);
    form.edtContent->setText(c.content);
    ASSERT_EQ(CloseWith(form, "OKButton"), QDialog::Accepted);
    EXPECT_EQ(form.edtDescription->text(), c.description);
    EXPECT_EQ(form.edtContent->text(), c.content);
  }
  TTXXXWXXXToolBaseForm form;
  form.show();
  QTest::keyClicks(form.edtContent, "typed");
  EXPECT_EQ(CloseWith(form, "CancelButton"), QDialog::Rejected);
}

// ---- pictures

TEST(APICToolBaseForm, TheFormatComesFromTheExtensionInAnyCase) {
  const struct {
    const char* file;
    const char* format;
  } cases[] = {
      {"/p/a.jpg", "jpg"}, {"/p/A.JPEG", "jpg"},  {"/p/x.Bmp", "bmp"},     {"/p/x.gif", "gif"},
      {"/p/x.PNG", "png"}, {"/p/x.ico", "ico"},   {"/p/scan.tiff", ""},    {"/p/scan.tif", ""},
      {"/p/noext", ""},    {"/p.png/file", ""},   {"/p/a.png.txt", ""},    {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TAPICToolBaseForm::GetPictureFormat(c.file), c.format) << c.file;
}

// The caller must get the file's own bytes, not the preview encoded again. For JPEG a second
// encoding would lose quality and change the data.
TEST(APICToolBaseForm, AChosenPictureIsShownAndHandedBackByteForByte) {
  QTemporaryDir dir;
  const struct {
    const char* file;
    const char* writer;
    const char* format;
  } cases[] = {{"cover.png", "PNG", "png"}, {"Cover.JPEG", "JPG", "jpg"}, {"old.bmp", "BMP", "bmp"}};
  for (const auto& c : cases) {
    const QString file = dir.filePath(c.file);
    const QByteArray bytes = PictureBytes(c.writer, QSize(40, 30), Qt::darkGreen);
    writeFile(file, bytes);
    ScriptedDialogs dialogs;
    dialogs.openNames = {file};
    TAPICToolBaseForm form;
    form.OpenDialogFilter = "All (*.png;*.gif;*.jpg;*.jpeg;*.bmp;*.ico)|*.png;*.gif;*.jpg;*.jpeg;*.bmp;*.ico";
    // The second argument is the index of the type selected at first; 3 is "Cover (front)", which
    // is read back after OK.
    form.SetPictureTypes(TAPICFrame::PictureTypes(), 3);
    form.show();
    EXPECT_FALSE(form.btnOK->isEnabled()) << "nothing to hand back before a picture is chosen";
    QTest::mouseClick(form.SpeedButton1, Qt::LeftButton, {}, QPoint(5, 5));
    // Exactly one chooser was opened, and it received the form's filter unchanged.
    ASSERT_EQ(dialogs.openFilters, QStringList{form.OpenDialogFilter});
    EXPECT_EQ(form.edtFileName->text(), file);
    EXPECT_TRUE(form.HasPreview()) << c.file;
    EXPECT_EQ(form.imgPreview->pixmap().size(), QSize(40, 30)) << c.file;
    form.edtDescription->setText("Front");
    ASSERT_EQ(CloseWith(form, "btnOK"), QDialog::Accepted);
    EXPECT_EQ(form.PictureTypeText(), "Cover (front)");
    EXPECT_EQ(form.DescriptionText(), "Front");
    EXPECT_EQ(form.GetPictureFormat(), c.format);
    EXPECT_EQ(form.PictureData(), std::optional<QByteArray>(bytes)) << c.file;
  }
}

TEST(APICToolBaseForm, AGIFPictureIsShownToo) {
  // Qt writes no GIF: a one-pixel GIF89a made by hand.
  const QByteArray gif = QByteArray::fromHex(
      "47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b");
  QTemporaryDir dir;
  const QString file = dir.filePath("dot.gif");
  writeFile(file, gif);
  TAPICToolBaseForm form;
  // Loads the file without a chooser, as is done for an existing picture. It happens before show,
  // so showing the dialog must not drop the picture.
  form.LoadPictureFile(file);
  form.show();
  EXPECT_TRUE(form.HasPreview());
  EXPECT_EQ(form.imgPreview->pixmap().size(), QSize(1, 1));
  EXPECT_EQ(form.GetPictureFormat(), "gif");
  EXPECT_EQ(form.PictureData(), std::optional<QByteArray>(gif));
}

TEST(APICToolBaseForm, EditingShowsTheRowsPictureAndRefreshReadsTheFileAgain) {
  QTemporaryDir dir;
  const QString file = dir.filePath("pic.png");
  writeFile(file, PictureBytes("PNG", QSize(20, 10)));
  ScriptedDialogs dialogs;
  TAPICToolBaseForm form;
  form.SetPictureTypes(TAPICFrame::PictureTypes(), 3);
  // The type is selected after the list has been filled, and replaces the initial choice at index
  // 3.
  form.SelectPictureType("Artist/performer");
  form.edtDescription->setText("Band");
  form.LoadPictureFile(file);
  form.show();
  EXPECT_TRUE(form.btnOK->isEnabled());
  EXPECT_EQ(form.imgPreview->pixmap().size(), QSize(20, 10));

  // Edited in another program: Refresh shows the new picture.
  writeFile(file, PictureBytes("PNG", QSize(12, 16)));
  // The path stays the same, so only reading the disk again can bring the new size; a picture kept
  // in memory would still be 20 by 10.
  form.ToolButton3->trigger();
  EXPECT_EQ(form.imgPreview->pixmap().size(), QSize(12, 16));

  // A browse closed without a file keeps the picture.
  QTest::mouseClick(form.SpeedButton1, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(form.edtFileName->text(), file);
  EXPECT_EQ(form.PictureTypeText(), "Artist/performer");
  EXPECT_EQ(CloseWith(form, "CancelButton"), QDialog::Rejected);
}

// Preview and data are independent: bytes that cannot be decoded give no preview and no format,
// yet they are still handed back. A caller therefore cannot take PictureData as proof of a
// readable image.
TEST(APICToolBaseForm, AFileThatIsNoPictureShowsNothingAndKeepsItsBytes) {
  QTemporaryDir dir;
  const QString file = dir.filePath("scan.tiff");
  writeFile(file, "not a picture at all");
  TAPICToolBaseForm form;
  form.LoadPictureFile(file);
  EXPECT_FALSE(form.HasPreview());
  EXPECT_TRUE(form.imgPreview->pixmap().isNull());
  EXPECT_EQ(form.GetPictureFormat(), "");
  EXPECT_EQ(form.PictureData(), std::optional<QByteArray>("not a picture at all"));
  // A failed load also discards the earlier file's bytes. The result is nullopt and not an empty
  // array, which keeps "no file" apart from "an empty file".
  form.LoadPictureFile(dir.filePath("gone.png"));
  EXPECT_EQ(form.PictureData(), std::nullopt);
}

}  // namespace
