/*
 * Builds the panel and keeps two ways of stating a genre in step: a pair of dependent combos and a
 * free-text combo, with two radio buttons deciding which of them counts. Text coming in is split
 * and looked up in the lists, and falls back to the free-text combo if a part isn't found; text
 * going out is read from the chosen way. Loading also records a baseline of indexes and text,
 * which the change handlers and Edited() compare against. While the code fills or sets the combos
 * it raises setting_, so the handlers connected to them stay quiet. Enabling and colours are
 * worked out in one place from the choice, the lock and cEnabled_.
 */
#include "controls/KZRGenre.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

#include "controls/KZRFieldPanel.h"
#include "controls/KZRFlatRadioButton.h"
#include "controls/KZRGenreTable.h"
#include "tags/genre_class.h"

namespace {

const QString kJoin = QStringLiteral(", ");

QComboBox* addCombo(QWidget* parent, const char* name, int top, bool editable) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  combo->setEditable(editable);
  if (editable) {
    // Pressing Enter must not add the typed text to the list, which holds only what
    // SetCustomGenres gave it.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->lineEdit()->setFrame(false);
  }
  // 123 + 526 = 649, the panel's initial width, which agrees with the initial combosRightGap_ of
  // 0.
  combo->setGeometry(123, top, 526, combo->sizeHint().height());
  return combo;
}

TKZRFlatRadioButton* addRadio(QWidget* parent, const char* name, const QString& caption, int top) {
  auto* button = new TKZRFlatRadioButton(parent);
  button->setObjectName(name);
  button->SetPaintEnabled(false);
  button->SetCaption(caption);
  // At least as designed, and wide enough for the caption in the font in use.
  const QSize fit = button->sizeHint();
  button->setGeometry(123, top, qMax(113, fit.width()), qMax(17, fit.height()));
  button->SetUseAdvColors(true);
  button->lower();
  return button;
}

void sortItems(QComboBox* combo) { combo->model()->sort(0); }

void colour(QComboBox* combo, bool enabled, const QColor& color) {
  combo->setEnabled(enabled);
  TKZRFieldPanel::SetEditorColor(combo, color);
}

}  // namespace

TKZRGenre::TKZRGenre(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::NoFrame);
  // Qt defers the resize event of a widget that isn't shown yet, so resizeEvent doesn't run here,
  // before the combos exist.
  resize(649, 120);

  checkBox_ = new QCheckBox(tr("&Genre"), this);
  checkBox_->setObjectName("CheckBox");
  checkBox_->setGeometry(0, 0, 81, checkBox_->sizeHint().height());
  checkBox_->setFocusPolicy(Qt::NoFocus);

  rbDefaultGenre_ = addRadio(this, "rbDefaultGenre", tr("Standard Genres"), 0);
  genreCombo_ = addCombo(this, "GenreCombo", 24, false);
  subGenreCombo_ = addCombo(this, "SubGenreCombo", 48, false);
  rbCustomGenre_ = addRadio(this, "rbCustomGenre", tr("Custom Genre"), 72);
  customCombo_ = addCombo(this, "CustomCombo", 94, true);
  customCombo_->installEventFilter(this);

  // The blank entry lets the user go back to no genre.
  genreCombo_->addItem(QString());
  genreCombo_->addItems(TGenreObject().genreNames());
  sortItems(genreCombo_);
  // Adding the first item to an empty combo selects it, so the selection is cleared again; -1 also
  // equals the initial loadedGenre_, so an untouched panel isn't Edited().
  genreCombo_->setCurrentIndex(-1);

  rbDefaultGenre_->SetChecked(true);
  rbDefaultGenre_->SetPaintEnabled(true);
  rbCustomGenre_->SetPaintEnabled(true);
  ApplyEnabling();

  // Connected only after the initial state is set, so building the panel runs no handler; that is
  // why ApplyEnabling is called directly above.
  connect(checkBox_, &QCheckBox::toggled, this, &TKZRGenre::LockClick);
  connect(rbDefaultGenre_, &TKZRFlatRadioButton::OnClick, this, &TKZRGenre::StandardGenresClick);
  connect(rbCustomGenre_, &TKZRFlatRadioButton::OnClick, this, &TKZRGenre::CustomGenreClick);
  connect(genreCombo_, &QComboBox::currentIndexChanged, this, [this] {
    if (!setting_) CategoryChange();
  });
  connect(subGenreCombo_, &QComboBox::currentIndexChanged, this, [this] {
    if (!setting_) SubGenreChange();
  });
  connect(customCombo_, &QComboBox::currentTextChanged, this, [this] {
    if (!setting_) CustomGenreChange();
  });
  raise();
}

TKZRGenre::~TKZRGenre() = default;

bool TKZRGenre::eventFilter(QObject* watched, QEvent* event) {
  // The filter only notices the loss of focus; the event still goes on to the combo.
  if (watched == customCombo_ && event->type() == QEvent::FocusOut) EditExit();
  return QFrame::eventFilter(watched, event);
}

bool TKZRGenre::StandardChosen() const { return rbDefaultGenre_->Checked(); }

QString TKZRGenre::GetGenreText() const {
  if (!StandardChosen()) return customCombo_->currentText();
  const QString sub = subGenreCombo_->currentText();
  return sub.isEmpty() ? genreCombo_->currentText() : genreCombo_->currentText() + kJoin + sub;
}

void TKZRGenre::SetGenreText(const QString& text) {
  setting_ = true;
  // Only the first separator splits the text. For "Rock, Punk" join is 4, the genre is "Rock" and
  // the sub-genre starts at 4 + 2 = 6.
  const qsizetype join = text.indexOf(kJoin);
  const QString genre = join < 0 ? text : text.left(join);
  const int genreIndex = genreCombo_->findText(genre, Qt::MatchFixedString);
  bool standard = false;
  if (genreIndex >= 0) {
    genreCombo_->setCurrentIndex(genreIndex);
    // A genre without a sub-genre part gets its own list with nothing chosen, so no
    // sub-genre of the text shown before sticks to it.
    FillSubGenres(false);
    if (join < 0) {
      standard = true;
    } else {
      const int subIndex = subGenreCombo_->findText(text.mid(join + kJoin.size()), Qt::MatchFixedString);
      if (subIndex >= 0) {
        subGenreCombo_->setCurrentIndex(subIndex);
        standard = true;
      }
    }
  }
  // The whole text goes into the custom combo, even if its genre part was found and only the
  // sub-genre was not.
  if (!standard) customCombo_->setEditText(text);
  setting_ = false;
  (standard ? rbDefaultGenre_ : rbCustomGenre_)->SetChecked(true);
}

void TKZRGenre::LoadGenreText(const QString& text) {
  if (Locked()) {
    // The baseline of the previous load stays as it is, so Edited() still compares with that one.
    state_ = true;
    return;
  }
  SetGenreText(text);
  loadedCustom_ = !StandardChosen();
  loadedCustomText_ = loadedCustom_ ? text : QString();
  loadedGenre_ = loadedCustom_ ? -1 : genreCombo_->currentIndex();
  loadedSubGenre_ = loadedCustom_ ? -1 : subGenreCombo_->currentIndex();
  // Cleared last, so nothing set off by SetGenreText can leave the panel marked as changed.
  state_ = false;
}

bool TKZRGenre::Edited() const {
  // Sub-genre indexes mean something only within one genre's list, so the genre is compared as
  // well.
  if (StandardChosen())
    return loadedCustom_ || genreCombo_->currentIndex() != loadedGenre_ ||
           subGenreCombo_->currentIndex() != loadedSubGenre_;
  return !loadedCustom_ || customCombo_->currentText() != loadedCustomText_;
}

void TKZRGenre::SetCustomGenres(const QStringList& list) {
  setting_ = true;
  // Clearing and refilling the combo changes its edit text, so the user's text is kept aside and
  // put back.
  const QString text = customCombo_->currentText();
  customCombo_->clear();
  customCombo_->addItems(list);
  sortItems(customCombo_);
  customCombo_->setEditText(text);
  setting_ = false;
}

void TKZRGenre::FillSubGenres(bool chooseFirst) {
  // SetGenreText calls this with setting_ already true; restoring the old value instead of
  // clearing it keeps the handlers quiet until that caller is done.
  const bool was = setting_;
  setting_ = true;
  subGenreCombo_->clear();
  const QStringList subGenres = KZRSubGenres(genreCombo_->currentText());
  if (subGenres.isEmpty()) {
    subGenreCombo_->addItem(QString());
  } else {
    subGenreCombo_->addItems(subGenres);
    sortItems(subGenreCombo_);
  }
  // The index is set explicitly because filling the combo has already selected an item.
  subGenreCombo_->setCurrentIndex(chooseFirst && !subGenres.isEmpty() ? 0 : -1);
  setting_ = was;
}

void TKZRGenre::StandardGenresClick() {
  ApplyEnabling();
  state_ = loadedCustom_ || genreCombo_->currentIndex() != loadedGenre_ ||
           subGenreCombo_->currentIndex() != loadedSubGenre_;
}

void TKZRGenre::CustomGenreClick() {
  ApplyEnabling();
  state_ = !loadedCustom_ && customCombo_->currentText() != loadedCustomText_;
}

void TKZRGenre::CategoryChange() {
  // A genre picked by the user gets its first sub-genre at once, whereas SetGenreText asks for
  // none.
  FillSubGenres(true);
  state_ = genreCombo_->currentIndex() != loadedGenre_;
}

void TKZRGenre::SubGenreChange() { state_ = subGenreCombo_->currentIndex() != loadedSubGenre_; }

void TKZRGenre::CustomGenreChange() { state_ = customCombo_->currentText() != loadedCustomText_; }

void TKZRGenre::LockClick() { ApplyEnabling(); }

void TKZRGenre::ApplyEnabling() {
  const bool standard = StandardChosen();
  // The lock box and radio buttons depend on cEnabled_ alone, so a locked panel can still be
  // unlocked.
  checkBox_->setEnabled(cEnabled_);
  rbDefaultGenre_->setEnabled(cEnabled_);
  rbCustomGenre_->setEnabled(cEnabled_);
  const QColor grey = TKZRFieldPanel::clBtnFace();
  // The combos of the chosen way follow the lock; the others are greyed out.
  const bool open = cEnabled_ && !Locked();
  // With standard genres chosen and the lock on, both genre combos are disabled in clInfoBk while
  // the custom combo is grey.
  const QColor chosen = !cEnabled_ ? grey : Locked() ? TKZRFieldPanel::clInfoBk() : TKZRFieldPanel::clWindow();
  colour(genreCombo_, standard && open, standard ? chosen : grey);
  colour(subGenreCombo_, standard && open, standard ? chosen : grey);
  colour(customCombo_, !standard && open, standard ? grey : chosen);
}

bool TKZRGenre::Locked() const { return checkBox_->isChecked(); }

void TKZRGenre::SetLocked(bool value) { checkBox_->setChecked(value); }

void TKZRGenre::SetcEnabled(bool value) {
  cEnabled_ = value;
  ApplyEnabling();
}

QColor TKZRGenre::CheckColor() const { return checkBox_->palette().color(QPalette::WindowText); }

void TKZRGenre::SetCheckColor(const QColor& value) {
  for (QWidget* w : {static_cast<QWidget*>(checkBox_), static_cast<QWidget*>(rbDefaultGenre_),
                     static_cast<QWidget*>(rbCustomGenre_)})
    TKZRFieldPanel::SetTextColor(w, value);
}

QString TKZRGenre::Category() const { return genreCombo_->currentText(); }

void TKZRGenre::SetSubControlsLeft(int value) {
  subControlsLeft_ = value;
  for (QWidget* w : {static_cast<QWidget*>(rbDefaultGenre_), static_cast<QWidget*>(rbCustomGenre_),
                     static_cast<QWidget*>(genreCombo_), static_cast<QWidget*>(subGenreCombo_),
                     static_cast<QWidget*>(customCombo_)})
    w->move(value, w->y());
  // The right edge stays put, so the width changes: moving from 123 to 100 in a 649 wide panel
  // with gap 0 gives 649 - 100 = 549.
  SetCombosRightGap(combosRightGap_);
}

int TKZRGenre::SubControlsWidth() const { return genreCombo_->width(); }

// The width is stored as a gap, so it follows later resizes: 400 in a 649 wide panel gives a gap
// of 126, and at 700 the combos become 451 wide.
void TKZRGenre::SetSubControlsWidth(int value) { SetCombosRightGap(width() - subControlsLeft_ - value); }

void TKZRGenre::SetCombosRightGap(int value) {
  combosRightGap_ = value;
  // A panel too narrow gives width 0, but the gap is kept, so the combos grow back with the panel.
  const int comboWidth = qMax(0, width() - subControlsLeft_ - combosRightGap_);
  for (QComboBox* combo : {genreCombo_, subGenreCombo_, customCombo_}) combo->resize(comboWidth, combo->height());
}

void TKZRGenre::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  SetCombosRightGap(combosRightGap_);
}
