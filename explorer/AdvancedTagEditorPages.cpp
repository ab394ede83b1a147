// The layout of the advanced tag editor: its nine pages with their fields, the actions,
// the tool bar and the navigation buttons.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/KZRCombo.h"
#include "controls/KZRSaveGlyph.h"
#include "controls/KZREdit.h"
#include "controls/KZRGenre.h"
#include "controls/KZRSpeedButtonDateEdit.h"
#include "controls/KZRSpeedButtonEdit.h"
#include "controls/KZRSpeedButtonMaskEdit.h"
#include "controls/KZRSpeedButtonMonthEdit.h"
#include "controls/KZRSpeedButtonSpin.h"
#include "controls/KZRTrack.h"
#include "explorer/ATEBiographyFile.h"
#include "explorer/ATELookups.h"
#include "explorer/ATEMCDIList.h"
#include "explorer/ATEMiniPlayer.h"
#include "explorer/ATEPictureList.h"
#include "explorer/ATEStoredTag.h"
#include "explorer/ATETagLists.h"
#include "explorer/ATETextList.h"
#include "explorer/AdvancedTagEditorForm.h"
#include "tags/language_object.h"

namespace {

// The page geometry in pixels. Fields start 8 from the left edge, rows repeat every 28 and each
// column of fields is 460 wide. A field gives its first 200 pixels to the check caption and its
// last 20 to the save button. Other positions are derived from these values, so changing one of
// them shifts the whole editor.
constexpr int kLeft = 8;
constexpr int kRow = 28;
constexpr int kWidth = 460;
constexpr int kCheckWidth = 200;
constexpr int kButton = 20;

// A page of the page control, its fields placed one per row from the top.
struct TPage {
  QWidget* Widget;
  int Row = 0;
  int Column = 0;
  // Hands out the next rectangle and moves the row cursor past it, so the order of the calls is
  // the order on the page. The height plus a gap of 4 is rounded up to whole rows: the default 24
  // gives (24 + 4 + 27) / 28 = 1 row, the biography's 196 gives 227 / 28 = 8 rows. Nothing checks
  // the lower edge of the page, so a caller that needs too many rows has to start a new column.
  QRect Next(int Height = kRow - 4, int Width = kWidth) {
    const QRect Place(kLeft + Column * (kWidth + 16), 8 + Row * kRow, Width, Height);
    Row += (Height + 4 + kRow - 1) / kRow;
    return Place;
  }
  // The second column begins at x = 8 + 476 = 484, back at the top row. There is no way back to
  // the first column, so its fields must be placed before this call.
  void NewColumn() {
    ++Column;
    Row = 0;
  }
};

// The tab index of a page is simply the order in which it is added. The tab widget owns the page;
// the returned TPage is just a placing cursor starting at row 0, column 0, and can be dropped once
// the fields are made.
TPage addPage(QTabWidget* Pages, const char* Name, const QString& Caption) {
  auto* Widget = new QWidget(Pages);
  Widget->setObjectName(QString::fromLatin1(Name));
  Pages->addTab(Widget, Caption);
  return {Widget};
}

template <class Panel>
Panel* field(TPage& Page, const char* Name, const QString& Caption) {
  // The page widget becomes the parent and so owns the field; the form's member pointers are plain
  // references to it.
  auto* P = new Panel(Page.Widget);
  P->setObjectName(QString::fromLatin1(Name));
  P->setGeometry(Page.Next());
  P->SetChkCaption(Caption);
  P->SetChkWidth(kCheckWidth);
  P->SetEditLeft(kCheckWidth + 4);
  // With the numbers put in, the check part covers 0 to 200, the edit 204 to 436 and the button
  // 440 to 460, which leaves a gap of 4 between the parts.
  P->SetEditWidth(kWidth - kCheckWidth - 8 - kButton);
  // The choice is made at compile time, so a panel type that does not derive from
  // TKZRSaveFieldPanel needs none of the button setters below and can still be built with this
  // template.
  if constexpr (std::is_base_of_v<TKZRSaveFieldPanel, Panel>) {
    P->SetButtonGlyph(SaveControlGlyph(2));
    P->SetNumIcons(2);
    P->SetButtonLeft(kWidth - kButton);
    P->SetButtonWidth(kButton);
  }
  return P;
}

// A number or date written only while its save button is down.
template <class Panel>
Panel* switchedField(TPage& Page, const char* Name, const QString& Caption) {
  Panel* P = field<Panel>(Page, Name, Caption);
  P->SetPushButton(true);
  return P;
}

// Serves any small whole number, not just years: the ID3 v1.1 track uses it with 99 and 2 digits.
// Max and Digits belong together; a limit of 9999 with fewer than 4 digits could not be typed in
// full.
TKZRSpeedButtonSpin* yearField(TPage& Page, const char* Name, const QString& Caption, int Max, int Digits) {
  auto* P = switchedField<TKZRSpeedButtonSpin>(Page, Name, Caption);
  P->SetMinValue(0);
  P->SetMaxValue(Max);
  P->SetMaxLength(Digits);
  P->SetSpinWidth(80);
  return P;
}

// Narrows the edit from the 232 pixels set by field() to 80, as a month and an additional button
// beside it need little room. The save button is then set to 440 again, so it lines up with those
// of the other rows.
TKZRSpeedButtonMonthEdit* monthField(TPage& Page, const char* Name, const QString& Caption) {
  auto* P = switchedField<TKZRSpeedButtonMonthEdit>(Page, Name, Caption);
  P->SetEditWidth(80);
  P->SetEditButtonGlyph(SaveControlGlyph(1));
  P->SetButtonLeft(kWidth - kButton);
  return P;
}

// The drop-down list style restricts the user to the given entries, with no free typing. Its
// callers on the pages pass an empty list, so those fields start without entries.
TKZRCombo* listField(TPage& Page, const char* Name, const QString& Caption, const QStringList& Items) {
  auto* P = field<TKZRCombo>(Page, Name, Caption);
  P->SetStyle(TKZRCombo::csDropDownList);
  P->SetItems(Items);
  return P;
}

// Built without field() because one row holds two pairs of check box and number, the current one
// and the total. The second check box starts at 272, after the first number, which runs from 204
// to 264.
TKZRTrack* trackField(TPage& Page, const char* Name, const QString& Current, const QString& Total) {
  auto* P = new TKZRTrack(Page.Widget);
  P->setObjectName(QString::fromLatin1(Name));
  P->setGeometry(Page.Next());
  P->SetCheck1Text(Current);
  P->SetCheck1Width(kCheckWidth);
  P->SetSpin1Left(kCheckWidth + 4);
  P->SetSpin1Width(60);
  P->SetCheck2Left(kCheckWidth + 72);
  P->SetCheck2Text(Total);
  P->SetCheck2Width(110);
  P->SetSpin2Left(kCheckWidth + 186);
  P->SetSpin2Width(60);
  P->SetPicture(SaveControlGlyph(4));
  P->SetButtonLeft(kWidth - kButton);
  return P;
}

// Takes one full row although it is only 18 high, since (18 + 4 + 27) / 28 = 1. A smaller Width
// leaves the rest of the row free for something the caller places itself, as the biography row
// does.
QLabel* label(TPage& Page, const char* Name, const QString& Caption, int Width = kWidth) {
  auto* L = new QLabel(Caption, Page.Widget);
  L->setObjectName(QString::fromLatin1(Name));
  L->setGeometry(Page.Next(18, Width));
  return L;
}

QAction* makeAction(QObject* Owner, const char* Name, const QString& Caption, const QString& Hint = {}) {
  auto* A = new QAction(Caption, Owner);
  A->setObjectName(QString::fromLatin1(Name));
  // Without a hint the action keeps Qt's default, where the tool tip is derived from the caption.
  // Setting an empty one explicitly is therefore not needed.
  if (!Hint.isEmpty()) A->setToolTip(Hint);
  return A;
}

QAction* makeToggle(QObject* Owner, const char* Name, const QString& Caption) {
  QAction* A = makeAction(Owner, Name, Caption);
  A->setCheckable(true);
  return A;
}

// A null entry in Actions stands for a separator. It also means that an action that has not been
// created yet would silently turn into a separator, so BuildActions has to run before the menus
// are made.
QToolButton* dropDown(QWidget* Owner, const char* Name, const QString& Caption, const QList<QAction*>& Actions) {
  auto* B = new QToolButton(Owner);
  B->setObjectName(QString::fromLatin1(Name));
  B->setText(Caption);
  B->setPopupMode(QToolButton::InstantPopup);
  // The button is the menu's parent because setMenu() does not take ownership; without the parent
  // the menu would not be deleted along with its button.
  auto* Menu = new QMenu(B);
  for (QAction* A : Actions) {
    if (A) Menu->addAction(A);
    else Menu->addSeparator();
  }
  B->setMenu(Menu);
  return B;
}

// With a null action the button stays bare until somebody calls setDefaultAction(). Once it has
// one, the button takes its text, tool tip, enabled and checked state from the action and follows
// its changes.
QToolButton* actionButton(QWidget* Owner, const char* Name, QAction* Action) {
  auto* B = new QToolButton(Owner);
  B->setObjectName(QString::fromLatin1(Name));
  if (Action) B->setDefaultAction(Action);
  return B;
}

// The entries are used as field text exactly as they stand, including trailing blanks: "Am " and
// "Am" are different strings, which matters to code that compares a key with this list.
const QStringList kInitialKeys{"",    "A ",  "Ab ",  "Abm ", "Am ",  "B ",  "Bb ",  "Bbm ", "Bm ", "C ",
                               "C# ", "C#m ", "Cm ",  "D ",   "Db ",  "Dbm ", "Dm ",  "E ",   "Eb ", "Ebm ",
                               "Em ", "F ",   "F# ",  "F#m ", "Fm ",  "G ",   "G# ",  "G#m",  "Gm ", "o"};

}  // namespace

// Creates the progress row, the page control and then the pages. It has to come before
// BuildListPanels and BuildLookupUnits, since both look up pages by index and place their widgets
// on them.
void TAdvancedTagEditorForm::BuildPages() {
  auto* Content = new QWidget(this);
  auto* Layout = new QVBoxLayout(Content);
  auto* ProgressRow = new QHBoxLayout;
  lblProgressMessage = new QLabel(QStringLiteral("Editing file x of y"), Content);
  lblProgressMessage->setObjectName(QStringLiteral("lblProgressMessage"));
  progressFileCounter = new QProgressBar(Content);
  progressFileCounter->setObjectName(QStringLiteral("progressFileCounter"));
  progressFileCounter->setTextVisible(false);
  ProgressRow->addWidget(lblProgressMessage);
  // The stretch of 1 gives the bar all the width the message does not need; the message has no
  // stretch of its own.
  ProgressRow->addWidget(progressFileCounter, 1);
  Layout->addLayout(ProgressRow);
  PageControl = new QTabWidget(Content);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  // The minimum is 2 * 460 + 24 + 16 = 960 wide and 448 high. The second column ends at 484 + 460
  // = 944, so two columns fit with a margin of 16 on the right.
  PageControl->setMinimumSize(2 * kWidth + 3 * kLeft + 16, 16 * kRow);
  Layout->addWidget(PageControl, 1);
  AddToolContent(Content);

  // The calls below fix the tab indexes, from 0 for ID3 v1.1 to 8 for File. The constants such as
  // PageArtist and PageSong used with PageControl->widget() must agree with this order, so a page
  // that is moved or inserted here means changing them too.
  BuildID3v1Page();
  BuildArtistPage();
  BuildAlbumPage();
  BuildSongPage();
  BuildRecordingPage();
  BuildOriginalPage();
  BuildPicturesPage();
  BuildUserPage();
  BuildFilePage();
  // Comes last because it connects signals of fields from several pages; a field not yet built
  // would be connected through a pointer that is not set.
  ConnectTextConversion();
}

void TAdvancedTagEditorForm::BuildID3v1Page() {
  TPage Page = addPage(PageControl, "tsID31", QStringLiteral("ID3 v1.1"));
  fldID31Title = field<TKZRCombo>(Page, "fldID31Title", QStringLiteral("&Title"));
  // An ID3 v1 tag stores title, artist and album in fixed fields of 30 bytes, so longer text could
  // not be kept.
  fldID31Title->SetMaxLength(30);
  fldID31Artist = field<TKZRCombo>(Page, "fldID31Artist", QStringLiteral("&Artist"));
  fldID31Artist->SetMaxLength(30);
  fldID31Album = field<TKZRCombo>(Page, "fldID31Album", QStringLiteral("A&lbum"));
  fldID31Album->SetMaxLength(30);
  fldID31Year = yearField(Page, "fldID31Year", QStringLiteral("&Year"), 9999, 4);
  fldID31Track = yearField(Page, "fldID31Track", QStringLiteral("T&rack"), 99, 2);
  fldID31Genre = listField(Page, "fldID31Genre", QStringLiteral("&Genre"), {});
  // Sorting makes an entry's position alphabetical, so the position in the list cannot be taken as
  // the ID3 genre number.
  fldID31Genre->SetSorted(true);
  fldID31Comment = field<TKZRCombo>(Page, "fldID31Comment", QStringLiteral("&Comment"));
  // Two less than the 30 of ID3 v1.0: version 1.1 takes the last two bytes of the comment for a
  // zero byte and the track number.
  fldID31Comment->SetMaxLength(28);
}

void TAdvancedTagEditorForm::BuildArtistPage() {
  TPage Page = addPage(PageControl, "tsArtist", QStringLiteral("Artist"));
  fldLeadArtist = field<TKZRCombo>(Page, "fldLeadArtist", QStringLiteral("&Lead artist"));
  fldArtistSortName = field<TKZRCombo>(Page, "fldArtistSortName", QStringLiteral("Artist &sort name"));
  fldFeaturedArtist = field<TKZRCombo>(Page, "fldFeaturedArtist", QStringLiteral("&Featured artist"));
  fldBandOrchestra = field<TKZRCombo>(Page, "fldBandOrchestra", QStringLiteral("Band/&orchestra/accompanist"));
  fldConductor = field<TKZRCombo>(Page, "fldConductor", QStringLiteral("&Conductor"));
  fldRemixedBy = field<TKZRCombo>(Page, "fldRemixedBy", QStringLiteral("&Remixed by/remix"));
  fldArtistWebPage = field<TKZRSpeedButtonEdit>(Page, "fldArtistWebPage", QStringLiteral("Artist &web page"));
  // Limited to 200 wide so that the keep check box fits on the same row.
  lblBiography = label(Page, "lblBiography", QStringLiteral("&Biography"), 200);
  KeepBiographyCheckBox = new QCheckBox(QStringLiteral("&Keep biography"), Page.Widget);
  KeepBiographyCheckBox->setObjectName(QStringLiteral("KeepBiographyCheckBox"));
  // Placed by hand at the label's height, without Next(), so the row cursor stays where it is. It
  // spans 228 to 468, which ends level with the fields above. BuildLookupUnits later starts its
  // buttons from this right edge.
  KeepBiographyCheckBox->setGeometry(kLeft + 220, lblBiography->y(), 240, 18);
  memoMMJBBiography = new QPlainTextEdit(Page.Widget);
  memoMMJBBiography->setObjectName(QStringLiteral("memoMMJBBiography"));
  // Starts at 8 + 8 * 28 = 232, below seven fields and the label row, and is 196 high.
  memoMMJBBiography->setGeometry(Page.Next(7 * kRow));
  // A label cannot take the focus itself; the buddy is what makes the & in its caption work as a
  // shortcut to the memo.
  lblBiography->setBuddy(memoMMJBBiography);
  connect(fldArtistWebPage, &TKZRSpeedButtonEdit::OnButtonClick, this,
          &TAdvancedTagEditorForm::fldArtistWebPageButtonClick);
  // textChanged is also emitted when code sets the text, so filling the memo runs this handler
  // just as typing does. The check box below uses clicked, which setChecked() does not emit, so
  // that handler runs for the user's clicks only.
  connect(memoMMJBBiography, &QPlainTextEdit::textChanged, this, &TAdvancedTagEditorForm::memoMMJBBiographyChange);
  connect(KeepBiographyCheckBox, &QCheckBox::clicked, this, &TAdvancedTagEditorForm::KeepBiographyCheckBoxClick);
}

void TAdvancedTagEditorForm::BuildAlbumPage() {
  TPage Page = addPage(PageControl, "tsAlbum", QStringLiteral("Album"));
  fldAlbumSortName = field<TKZRCombo>(Page, "fldAlbumSortName", QStringLiteral("Album &sort name"));
  fldAlbumTitle = field<TKZRCombo>(Page, "fldAlbumTitle", QStringLiteral("&Album title"));
  fldSetSubtitle = field<TKZRCombo>(Page, "fldSetSubtitle", QStringLiteral("Album Subtitle"));
  fldMediaType = listField(Page, "fldMediaType", QStringLiteral("&Media type"), {});
  fldMediaType->SetSorted(true);
  fldTrack = trackField(Page, "fldTrack", QStringLiteral("Current &track"), QStringLiteral("Total t&racks"));
  fldCD = trackField(Page, "fldCD", QStringLiteral("Current &CD"), QStringLiteral("Tota&l CDs"));
  fldReleaseYear = yearField(Page, "fldReleaseYear", QStringLiteral("Release &year"), 9999, 4);
  fldReleaseDate = monthField(Page, "fldReleaseDate", QStringLiteral("Release &date"));
  fldCopyright = field<TKZRCombo>(Page, "fldCopyright", QStringLiteral("C&opyright \u00A9"));
  fldPublisher = field<TKZRCombo>(Page, "fldPublisher", QStringLiteral("P&ublisher"));
  fldPublisherWebPage = field<TKZRSpeedButtonEdit>(Page, "fldPublisherWebPage", QStringLiteral("Publisher &web page"));
  connect(fldPublisherWebPage, &TKZRSpeedButtonEdit::OnButtonClick, this,
          &TAdvancedTagEditorForm::fldPublisherWebPageButtonClick);
  // A month field has two buttons: this signal belongs to the additional one beside the edit, not
  // to the save button at the right end.
  connect(fldReleaseDate, &TKZRSpeedButtonMonthEdit::OnEditButtonClick, this,
          &TAdvancedTagEditorForm::fldReleaseDateEditButtonClick);
}

// Uses the first column only. The second one is taken by the lyrics panel that BuildListPanels
// puts there, so fields added in a new column would lie beneath it.
void TAdvancedTagEditorForm::BuildSongPage() {
  TPage Page = addPage(PageControl, "tsSong", QStringLiteral("Song"));
  fldTitleSortName = field<TKZRCombo>(Page, "fldTitleSortName", QStringLiteral("Title &sort name"));
  fldTitle = field<TKZRCombo>(Page, "fldTitle", QStringLiteral("&Title"));
  fldSubtitle = field<TKZRCombo>(Page, "fldSubtitle", QStringLiteral("S&ubtitle"));
  fldDescription = field<TKZRCombo>(Page, "fldDescription", QStringLiteral("&Description"));
  fldLyricist = field<TKZRCombo>(Page, "fldLyricist", QStringLiteral("&Lyricist"));
  fldComposer = field<TKZRCombo>(Page, "fldComposer", QStringLiteral("&Composer"));
  fldLanguage = field<TKZRCombo>(Page, "fldLanguage", QStringLiteral("La&nguage"));
  fldLanguage->SetSorted(true);
  fldDBEComment = field<TKZRCombo>(Page, "fldDBEComment", QStringLiteral("&Comment"));
  RatingKZRCombo = listField(Page, "RatingKZRCombo", QStringLiteral("&Rating"), {});
}

void TAdvancedTagEditorForm::BuildRecordingPage() {
  TPage Page = addPage(PageControl, "tsRecording", QStringLiteral("Recording"));
  fldGenre = new TKZRGenre(Page.Widget);
  fldGenre->setObjectName(QStringLiteral("fldGenre"));
  // The height of 5 * 28 - 4 = 136 makes the genre control fill exactly five rows, as (136 + 4 +
  // 27) / 28 = 5. It ends at 144 and the mood field starts at 148. Four pixels more would still
  // take five rows, but without the gap.
  fldGenre->setGeometry(Page.Next(5 * kRow - 4));
  fldMood = field<TKZRCombo>(Page, "fldMood", QStringLiteral("&Mood"));
  fldPreference = field<TKZRCombo>(Page, "fldPreference", QStringLiteral("&Preference"));
  fldSituation = field<TKZRCombo>(Page, "fldSituation", QStringLiteral("S&ituation"));
  fldTempo = field<TKZRCombo>(Page, "fldTempo", QStringLiteral("&Tempo"));
  // The validator below lets through "128", "97.5" and "97,5" but not "1280". Both separators are
  // allowed, so code that reads the number has to cope with a comma. It restricts what the user
  // types; text set by code is not held back by it. The panel is given as its parent since
  // setValidator() does not take ownership.
  fldBPM = field<TKZRSpeedButtonMaskEdit>(Page, "fldBPM", QStringLiteral("&Beats per minute (BPM)"));
  // The tempo as a plain number, with up to two decimals: no mask, so no tempo is an
  // empty field and a whole tempo shows without padding.
  fldBPM->Edit()->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}([.,]\\d{0,2})?")), fldBPM));
  fldInitialKey = field<TKZRCombo>(Page, "fldInitialKey", QStringLiteral("&Initial key"));
  fldInitialKey->SetItems(kInitialKeys);
  Page.NewColumn();
  fldStudio = field<TKZRCombo>(Page, "fldStudio", QStringLiteral("&Studio"));
  fldProduced = field<TKZRCombo>(Page, "fldProduced", QStringLiteral("Pr&oduced"));
  fldProductionCreditsList =
      field<TKZRSpeedButtonEdit>(Page, "fldProductionCreditsList", QStringLiteral("P&roduction credits list"));
  fldMusicianCreditsList =
      field<TKZRSpeedButtonEdit>(Page, "fldMusicianCreditsList", QStringLiteral("M&usician credits list"));
  fldRecordingYear = yearField(Page, "fldRecordingYear", QStringLiteral("Recording &year"), 9999, 4);
  fldRecordingDate = monthField(Page, "fldRecordingDate", QStringLiteral("Recording &date"));
  connect(fldBPM, &TKZRSpeedButtonEdit::OnButtonClick, this, &TAdvancedTagEditorForm::fldBPMButtonClick);
  connect(fldProductionCreditsList, &TKZRSpeedButtonEdit::OnButtonClick, this,
          &TAdvancedTagEditorForm::fldProductionCreditsListButtonClick);
  connect(fldMusicianCreditsList, &TKZRSpeedButtonEdit::OnButtonClick, this,
          &TAdvancedTagEditorForm::fldMusicianCreditsListButtonClick);
  connect(fldRecordingDate, &TKZRSpeedButtonMonthEdit::OnEditButtonClick, this,
          &TAdvancedTagEditorForm::fldRecordingDateEditButtonClick);
}

void TAdvancedTagEditorForm::BuildOriginalPage() {
  TPage Page = addPage(PageControl, "tsOriginal", QStringLiteral("Original"));
  fldOriginalLeadArtist = field<TKZRCombo>(Page, "fldOriginalLeadArtist", QStringLiteral("Lead &artist"));
  fldOriginalAlbum = field<TKZRCombo>(Page, "fldOriginalAlbum", QStringLiteral("Album &title"));
  fldOriginalLyricist = field<TKZRCombo>(Page, "fldOriginalLyricist", QStringLiteral("&Lyricist"));
  fldOriginalReleaseYear = yearField(Page, "fldOriginalReleaseYear", QStringLiteral("Release &year"), 9999, 4);
  fldOriginalReleaseDate = monthField(Page, "fldOriginalReleaseDate", QStringLiteral("Release &date"));
  connect(fldOriginalReleaseDate, &TKZRSpeedButtonMonthEdit::OnEditButtonClick, this,
          &TAdvancedTagEditorForm::fldOriginalReleaseDateEditButtonClick);
}

// The page stays empty at this point and the returned cursor is ignored: BuildListPanels gives it
// a layout holding the picture list. The User page works the same way.
void TAdvancedTagEditorForm::BuildPicturesPage() { addPage(PageControl, "tsPictures", QStringLiteral("Pictures")); }

void TAdvancedTagEditorForm::BuildUserPage() { addPage(PageControl, "tsUser", QStringLiteral("User")); }

void TAdvancedTagEditorForm::BuildFilePage() {
  TPage Page = addPage(PageControl, "tsFile", QStringLiteral("File"));
  fldOriginalFilename = field<TKZRSpeedButtonEdit>(Page, "fldOriginalFilename", QStringLiteral("&Original filename"));
  fldEncodedBy = field<TKZRCombo>(Page, "fldEncodedBy", QStringLiteral("&Encoded by"));
  fldEncoderSettings = field<TKZRCombo>(Page, "fldEncoderSettings", QStringLiteral("Encoder &settings"));
  fldEncodedDate = switchedField<TKZRSpeedButtonDateEdit>(Page, "fldEncodedDate", QStringLiteral("Encoded &date"));
  fldFileOwner = field<TKZREdit>(Page, "fldFileOwner", QStringLiteral("&File owner"));
  // The fields on the left can be edited, the labels on the right only display values. Several
  // start empty and others with a bare caption, so both kinds still need their text once a file is
  // shown.
  Page.NewColumn();
  lblFileSize = label(Page, "lblFileSize", QString());
  lblEncodingType = label(Page, "lblEncodingType", QString());
  lblBitrate = label(Page, "lblBitrate", QString());
  lblFrequency = label(Page, "lblFrequency", QString());
  lblSongLength = label(Page, "lblSongLength", QString());
  lblMPEGType = label(Page, "lblMPEGType", QStringLiteral("MPEG Type"));
  lblMPEGLayer = label(Page, "lblMPEGLayer", QStringLiteral("MPEG Layer"));
  lblMPEGMode = label(Page, "lblMPEGMode", QStringLiteral("MPEG Mode"));
  lblPlayCounter = label(Page, "lblPlayCounter", QStringLiteral("Play Counter:"));
  lblTaggingTime = label(Page, "lblTaggingTime", QStringLiteral("Tagging time:"));
  lblTaggedWith = label(Page, "lblTaggedWith", QStringLiteral("Tagged With:"));
  lblID31Exists = label(Page, "lblID31Exists", QString());
  lblID32Exists = label(Page, "lblID32Exists", QString());
  lblID32Version = label(Page, "lblID32Version", QString());
  connect(fldOriginalFilename, &TKZRSpeedButtonEdit::OnButtonClick, this,
          &TAdvancedTagEditorForm::fldOriginalFilenameButtonClick);
}

// Runs TextConvert on a field when its exit signal arrives, so text is converted as a whole and
// not while it is typed. The combos with set values, which are the ID3 v1 genre, media type,
// rating and initial key, are left out, since a converted text might no longer match an entry.
void TAdvancedTagEditorForm::ConnectTextConversion() {
  for (TKZRCombo* Combo :
       {fldID31Title, fldID31Artist, fldID31Album, fldID31Comment, fldLeadArtist, fldArtistSortName, fldFeaturedArtist,
        fldBandOrchestra, fldConductor, fldRemixedBy, fldAlbumSortName, fldAlbumTitle, fldSetSubtitle, fldCopyright,
        fldPublisher, fldTitleSortName, fldTitle, fldSubtitle, fldDescription, fldLyricist, fldComposer, fldLanguage,
        fldDBEComment, fldMood, fldPreference, fldSituation, fldTempo, fldStudio, fldProduced, fldOriginalLeadArtist,
        fldOriginalAlbum, fldOriginalLyricist, fldEncodedBy, fldEncoderSettings})
    connect(Combo, &TKZRCombo::OnComboExit, this, [this, Combo] { TextConvert(Combo); });
  connect(fldGenre, &TKZRGenre::OnEditExit, this, [this] { TextConvert(fldGenre); });
  connect(fldFileOwner, &TKZREdit::OnEditExit, this, [this] { TextConvert(fldFileOwner); });
}

// The list is written out by hand and not collected from the pages, so a newly added panel is not
// reached by loops over it until it is entered here. It holds plain pointers to panels owned by
// their pages, and is only meaningful after BuildPages.
QList<TKZRFieldPanel*> TAdvancedTagEditorForm::FieldPanels() const {
  return {fldID31Title,         fldID31Artist,       fldID31Album,       fldID31Year,
          fldID31Track,         fldID31Genre,        fldID31Comment,     fldLeadArtist,
          fldArtistSortName,    fldFeaturedArtist,   fldBandOrchestra,   fldConductor,
          fldRemixedBy,         fldArtistWebPage,    fldAlbumSortName,   fldAlbumTitle,
          fldSetSubtitle,       fldMediaType,        fldReleaseYear,     fldReleaseDate,
          fldCopyright,         fldPublisher,        fldPublisherWebPage, fldTitleSortName,
          fldTitle,             fldSubtitle,         fldDescription,     fldLyricist,
          fldComposer,          fldLanguage,         RatingKZRCombo,     fldMood,
          fldPreference,        fldSituation,        fldTempo,           fldBPM,
          fldInitialKey,        fldStudio,           fldProduced,        fldProductionCreditsList,
          fldMusicianCreditsList, fldRecordingYear,  fldRecordingDate,   fldOriginalLeadArtist,
          fldOriginalAlbum,     fldOriginalLyricist, fldOriginalReleaseYear, fldOriginalReleaseDate,
          fldOriginalFilename,  fldEncodedBy,        fldEncoderSettings, fldEncodedDate,
          fldFileOwner};
}

// Creates the actions before any button or menu shows them; BuildBottomBar reads these pointers
// and copies captions and hints from them. The form owns the actions.
void TAdvancedTagEditorForm::BuildActions() {
  actAll = makeAction(this, "actAll", QStringLiteral("&All >>"), QStringLiteral("Batch tag all remaining files"));
  actPrevious = makeAction(this, "actPrevious", QStringLiteral("< &Back"), QStringLiteral("Navigate to the prior file"));
  actNext = makeAction(this, "actNext", QStringLiteral("&Next >"), QStringLiteral("Navigate to next file"));
  actCloseOneFile = makeAction(this, "actCloseOneFile", QStringLiteral("&Save"));
  actUndo = makeAction(this, "actUndo", QStringLiteral("Undo"));

  // These are checkable, so the checked state of the action is the setting itself, and a menu
  // entry and an indicator button for the same action cannot disagree.
  actSaveID32 = makeToggle(this, "actSaveID32", QStringLiteral("Save ID3 v2.4"));
  actSaveID31 = makeToggle(this, "actSaveID31", QStringLiteral("Save ID3 v1.1"));
  actGetOriginalFilename =
      makeToggle(this, "actGetOriginalFilename", QStringLiteral("Set Org. Filename to Current Filename"));
  actGetEncodingTime = makeToggle(this, "actGetEncodingTime", QStringLiteral("Use File's Age As Encoded Date"));
  actUseRemixAsComment = makeToggle(this, "actUseRemixAsComment", QStringLiteral("Use Remix As ID3 v1.x. Comment"));
  actAutoPlay = makeToggle(this, "actAutoPlay", QStringLiteral("Auto Play"));
  actAutoID31ToID32 = makeToggle(this, "actAutoID31ToID32", QStringLiteral("Auto Convert ID3 v1.1 -> ID3 v2.4"));
  actAutoID32ToID31 = makeToggle(this, "actAutoID32ToID31", QStringLiteral("Auto Convert ID3 v2.4 -> ID3 v1.1"));
  actAutoIncTrackNumber = makeToggle(this, "actAutoIncTrackNumber", QStringLiteral("Auto Inc/Dec Track Number"));
  actUseCapitalizer = makeToggle(this, "actUseCapitalizer", QStringLiteral("Use Capitalizer"));
  actUseWordReplacer = makeToggle(this, "actUseWordReplacer", QStringLiteral("Use Word Replacer"));
  actUseTagGenerator = makeToggle(this, "actUseTagGenerator", QStringLiteral("Use Tag Generator"));
  actWordPrefs = makeAction(this, "actWordPrefs", QStringLiteral("Capitalizer Preferences..."));

  actCopyFromID32 = makeAction(this, "actCopyFromID32", QStringLiteral("Copy From ID3 v2.x"));
  actCopyToID32 = makeAction(this, "actCopyToID32", QStringLiteral("Copy To ID3 v2.4"));
  actDeleteCurrent = makeAction(this, "actDeleteCurrent", QStringLiteral("Clear Current Page"));
  actDeleteAll = makeAction(this, "actDeleteAll", QStringLiteral("Clear All"));
  // Adding the actions to the form itself lets a shortcut assigned to one of them work in the
  // window even if no visible button or menu carries it.
  addActions({actAll, actPrevious, actNext, actCloseOneFile, actUndo, actCopyFromID32, actCopyToID32,
              actDeleteCurrent, actDeleteAll});
}

void TAdvancedTagEditorForm::BuildBottomBar() {
  PrefsToolButton = dropDown(this, "PrefsToolButton", QStringLiteral("Preferences"),
                             {actSaveID32, actSaveID31, nullptr, actAutoID32ToID31, actAutoID31ToID32, actAutoPlay,
                              actUseRemixAsComment, actAutoIncTrackNumber, actGetOriginalFilename, actGetEncodingTime});
  WordPrefsToolButton =
      dropDown(this, "WordPrefsToolButton", QStringLiteral("Capitalizer"), {actUseCapitalizer, nullptr, actWordPrefs});
  DeleteToolButton = dropDown(this, "DeleteToolButton", QStringLiteral("Clear"), {actDeleteCurrent, actDeleteAll});
  // Made with an empty menu on purpose: BuildLookupUnits fetches it through menu() and adds the
  // stored tag actions, so the menu has to exist by then.
  ImportTagsToolButton = dropDown(this, "ImportTagsToolButton", QStringLiteral("Stored Tags"), {});
  // The look-up and mini player units bring the actions of these two (BuildLookupUnits).
  ToolButton17 = actionButton(this, "ToolButton17", nullptr);
  ToolButton20 = actionButton(this, "ToolButton20", actUndo);
  ToolButton8 = actionButton(this, "ToolButton8", nullptr);
  // Builds a small button that shows a setting by its checked state. Since it carries the action
  // itself, clicking it also switches the setting.
  const auto indicator = [this](const char* Name, QAction* Action, const QString& Caption, const QString& Hint) {
    QToolButton* B = actionButton(this, Name, Action);
    B->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The button shows its own short caption; the action keeps its menu caption.
    connect(Action, &QAction::changed, B, [B, Caption, Hint] {
      B->setText(Caption);
      B->setToolTip(Hint);
    });
    B->setText(Caption);
    B->setToolTip(Hint);
    return B;
  };
  SaveID31Indicator = indicator("SaveID31Indicator", actSaveID31, QStringLiteral("1"),
                                QStringLiteral("Indicates if saving of ID3v1 tags is active"));
  SaveID32Indicator = indicator("SaveID32Indicator", actSaveID32, QStringLiteral("2"),
                                QStringLiteral("Indicates if saving of ID3v2 tags is active"));
  CapitalizerIndicator = indicator("CapitalizerIndicator", actUseCapitalizer, QStringLiteral("C"),
                                   QStringLiteral("Indicates if the capitalizer is active"));
  AutoTrackIndicator = indicator("AutoTrackIndicator", actAutoIncTrackNumber, QStringLiteral("A"),
                                 QStringLiteral("Indicates if the auto increment/decrement track number is active"));
  // The order of this list is the order of the buttons on the tool bar from left to right.
  for (QWidget* W : std::initializer_list<QWidget*>{PrefsToolButton, WordPrefsToolButton, ImportTagsToolButton,
                                                    DeleteToolButton, ToolButton17, ToolButton20, ToolButton8,
                                                    SaveID31Indicator, SaveID32Indicator, CapitalizerIndicator,
                                                    AutoTrackIndicator})
    BottomToolBar->addWidget(W);

  // Push buttons have no default action, so caption and hint are copied once and later changes to
  // the action do not carry over by themselves. A click goes through trigger(), which does nothing
  // while the action is disabled, even if the button still looks enabled.
  AllButton = AddBottomButton(QStringLiteral("AllButton"), actAll->text());
  AllButton->setToolTip(actAll->toolTip());
  BackButton = AddBottomButton(QStringLiteral("BackButton"), actPrevious->text());
  BackButton->setToolTip(actPrevious->toolTip());
  NextButton = AddBottomButton(QStringLiteral("NextButton"), actNext->text());
  NextButton->setToolTip(actNext->toolTip());
  // As the default button it answers the Enter key in the dialog.
  NextButton->setDefault(true);
  CancelButton = AddBottomButton(QStringLiteral("CancelButton"), QStringLiteral("Exit"));
  CancelButton->setToolTip(QStringLiteral("Exit the Advanced Tag Editor"));
  connect(AllButton, &QPushButton::clicked, actAll, &QAction::trigger);
  connect(NextButton, &QPushButton::clicked, actNext, &QAction::trigger);
  // The choice is made at each click and not when the button is built, so it follows the current
  // file list: with one file the button saves and closes it, with two or more it goes to the
  // previous file.
  connect(BackButton, &QPushButton::clicked, this, [this] {
    (FileList.GetCount() < 2 ? actCloseOneFile : actPrevious)->trigger();
  });
  connect(CancelButton, &QPushButton::clicked, this, &TAdvancedTagEditorForm::CancelButtonClick);
}

void TAdvancedTagEditorForm::BuildListPanels() {
  // Created before Lists because its constructor is handed a reference to this object.
  Languages_ = std::make_unique<TLANObject>();
  Lists = new TATETagLists(*this, *Languages_, this);
  const auto place = [](QWidget* Panel, QWidget* Page, const QRect& Where) {
    // Changing the parent hides a widget in Qt, which is why show() is called after the placing.
    Panel->setParent(Page);
    Panel->setGeometry(Where);
    Panel->show();
  };
  // The same start as NewColumn() gives, x = 484 and y = 8, with a height of 12 * 28 = 336.
  const QRect SecondColumn(kLeft + kWidth + 16, 8, kWidth, 12 * kRow);
  place(Lists->USLT, PageControl->widget(PageSong), SecondColumn);
  place(Lists->MCDI, PageControl->widget(PageAlbum), SecondColumn);
  // This page and the User page have a layout instead of fixed positions, so their lists grow with
  // the window. Adding a widget to the layout also makes the page its parent.
  auto* Pictures = new QVBoxLayout(PageControl->widget(PagePictures));
  Pictures->addWidget(Lists->Pictures);
  auto* User = new QVBoxLayout(PageControl->widget(PageUser));
  for (QWidget* List : std::initializer_list<QWidget*>{Lists->COMM, Lists->TXXX, Lists->WXXX}) User->addWidget(List);
}

void TAdvancedTagEditorForm::BuildLookupUnits() {
  // A second call does nothing. Without this check the actions would appear twice in the menus and
  // each signal would be connected again. The first call needs the pages, the bottom bar and the
  // list panels, as it uses widgets from all three.
  if (Lookups) return;
  Lookups = new TATELookups(*this, *Lists, this, MainForm);
  StoredTag = new TATEStoredTag(*this, *Lists, this);
  BiographyFile = new TATEBiographyFile(*this, this);
  MiniPlayer = new TATEMiniPlayer(this, *this, MainForm);
  Lookups->actCDDBLookup->setEnabled(true);
  Lookups->actCDDBLookup->setToolTip(QStringLiteral("Search for information on CDDB"));
  connect(Lookups->actCDDBLookup, &QAction::triggered, this, &TAdvancedTagEditorForm::actCDDBLookupExecute);
  // Fills the two buttons that BuildBottomBar left without an action.
  ToolButton17->setDefaultAction(Lookups->actCDDBLookup);
  ToolButton8->setDefaultAction(MiniPlayer->actMiniPlayer);
  QMenu* Stored = ImportTagsToolButton->menu();
  Stored->addActions({StoredTag->actExportD32Tag, StoredTag->actExportD31Tag});
  Stored->addSeparator();
  Stored->addActions({StoredTag->actImportID32, StoredTag->actImportID31});

  // The biography's own buttons, beside its label.
  QWidget* Artist = PageControl->widget(PageArtist);
  // The check box's right() is 228 + 240 - 1 = 467, so the first button starts at 475. With a step
  // of 64 the others follow at 539 and 603, each 60 wide with a gap of 4.
  int Left = KeepBiographyCheckBox->geometry().right() + 8;
  for (QAction* Action : {BiographyFile->actImportBio, BiographyFile->actExportBio, Lookups->actGetMMJBBio}) {
    QToolButton* B = actionButton(Artist, "", Action);
    B->setObjectName(Action->objectName() + QStringLiteral("Button"));
    B->setGeometry(Left, lblBiography->y() - 3, 60, 22);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    B->show();
    Left += 64;
  }
  // The picture look-ups: the pictures tool bar's drop-down button.
  QToolButton* Pictures =
      dropDown(Lists->Pictures, "GetPictureToolButton", Lookups->actGetArtistAPIC->text(),
               {Lookups->actGetArtistAPIC, Lookups->actGetAlbumFront, Lookups->actGetAlbumBack});
  // Replaces the instant popup set by dropDown(): the main part of the button now runs the artist
  // picture look-up at once, and only the arrow opens the menu with all three.
  Pictures->setPopupMode(QToolButton::MenuButtonPopup);
  Pictures->setDefaultAction(Lookups->actGetArtistAPIC);
  Lists->Pictures->ToolBar->addWidget(Pictures);
  Lists->USLT->ToolBar->addAction(Lookups->actGetLyrics);
  // The internet status panel in front while a look-up runs.
  pnlInternetStatus = new QLabel(this);
  pnlInternetStatus->setObjectName(QStringLiteral("pnlInternetStatus"));
  pnlInternetStatus->setAlignment(Qt::AlignCenter);
  pnlInternetStatus->setFrameShape(QFrame::Box);
  pnlInternetStatus->setAutoFillBackground(true);
  pnlInternetStatus->hide();
  connect(Lookups, &TATELookups::LookupStarted, this, [this] {
    pnlInternetStatus->setText(QStringLiteral("Querying Internet"));
    // Worked out anew at each start because the form may have been resized since: at 800 by 600
    // the panel sits at 200, 200 and is 400 wide. It does not follow a resize during the look-up.
    pnlInternetStatus->setGeometry(width() / 4, height() / 3, width() / 2, 60);
    pnlInternetStatus->show();
    pnlInternetStatus->raise();
  });
  connect(Lookups, &TATELookups::LookupStatus, pnlInternetStatus, &QLabel::setText);
  // This is the only place here that hides the panel again, so each started look-up has to end
  // with LookupEnded, whether it succeeded or not.
  connect(Lookups, &TATELookups::LookupEnded, pnlInternetStatus, &QWidget::hide);
  // Done last, when the units and buttons created above exist, because the flag may have been set
  // before they did.
  if (FileOnlyDisabled) DisableFileOnlyControls();
}
