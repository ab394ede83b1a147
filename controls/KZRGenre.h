#pragma once
// The genre panel of the tag editors. A genre is stated either as a standard genre, refined
// for the broad categories by a sub-genre ("Standard Genres"), or as free text with the
// user's own genres offered in a list ("Custom Genre"). The text it takes and gives is the
// genre, or genre and sub-genre joined by ", ". A locked genre keeps its value over the
// next load and counts as changed, as in every tag-field panel.

#include <QColor>
#include <QFrame>
#include <QStringList>

class QCheckBox;
class QComboBox;
class TKZRFlatRadioButton;

class TKZRGenre : public QFrame {
  Q_OBJECT
 public:
  explicit TKZRGenre(QWidget* parent = nullptr);
  ~TKZRGenre() override;

  QString GetGenreText() const;
  // Shows a genre text without marking it loaded. Both texts read without regard to case
  // against the lists; what the lists do not hold becomes a custom genre.
  void SetGenreText(const QString& text);
  // Loads a file's genre: a locked panel keeps what it shows and is marked to be written.
  void LoadGenreText(const QString& text);
  // The user's own genres, offered in the custom list.
  void SetCustomGenres(const QStringList& list);

  bool State() const { return state_; }
  void SetState(bool value) { state_ = value; }
  // The genre shown differs from the one loaded last (the choice between standard and
  // custom, the genre and sub-genre, or the custom text).
  bool Edited() const;
  bool Locked() const;
  void SetLocked(bool value);
  bool cEnabled() const { return cEnabled_; }
  void SetcEnabled(bool value);
  QColor CheckColor() const;
  void SetCheckColor(const QColor& value);
  // The genre combo's text.
  QString Category() const;
  int SubControlsLeft() const { return subControlsLeft_; }
  virtual void SetSubControlsLeft(int value);
  int SubControlsWidth() const;
  void SetSubControlsWidth(int value);

  QCheckBox* CheckBox() const { return checkBox_; }
  QComboBox* GenreCombo() const { return genreCombo_; }
  QComboBox* SubGenreCombo() const { return subGenreCombo_; }
  QComboBox* CustomCombo() const { return customCombo_; }
  TKZRFlatRadioButton* StandardButton() const { return rbDefaultGenre_; }
  TKZRFlatRadioButton* CustomButton() const { return rbCustomGenre_; }

 signals:
  void OnEditExit();

 protected:
  virtual void EditExit() { emit OnEditExit(); }
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The combos keep their distance from the panel's right edge.
  void resizeEvent(QResizeEvent* event) override;
  void SetCombosRightGap(int value);

 private:
  bool StandardChosen() const;
  void StandardGenresClick();
  void CustomGenreClick();
  void CategoryChange();
  void SubGenreChange();
  void CustomGenreChange();
  void LockClick();
  // Fills the sub-genre list for the chosen genre; the first sub-genre is chosen or none.
  void FillSubGenres(bool chooseFirst);
  // Colours and enables the combos by the choice, the lock and cEnabled.
  void ApplyEnabling();

  QCheckBox* checkBox_ = nullptr;
  TKZRFlatRadioButton* rbDefaultGenre_ = nullptr;
  TKZRFlatRadioButton* rbCustomGenre_ = nullptr;
  QComboBox* genreCombo_ = nullptr;
  QComboBox* subGenreCombo_ = nullptr;
  QComboBox* customCombo_ = nullptr;
  int subControlsLeft_ = 123;
  int combosRightGap_ = 0;
  bool state_ = false;
  bool cEnabled_ = true;
  // Set while an operation of the panel sets the combos, so that only the user's changes
  // run their handlers.
  bool setting_ = false;
  bool loadedCustom_ = false;
  int loadedGenre_ = -1;
  int loadedSubGenre_ = -1;
  QString loadedCustomText_;
};
