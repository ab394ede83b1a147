/*
 * Swaps a label for the inherited check box, and sets the combos' right gap to zero again each
 * time their left edge moves.
 */
#include "controls/KZRGenreEx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

TKZRGenreEx::TKZRGenreEx(QWidget* parent) : TKZRGenre(parent) {
  label_ = new QLabel(tr("&Genre"), this);
  label_->setObjectName("GenreLabel");
  label_->setGeometry(0, 0, 81, label_->sizeHint().height());
  label_->setBuddy(GenreCombo());
  label_->hide();
  SetCombosRightGap(0);
}

TKZRGenreEx::~TKZRGenreEx() = default;

void TKZRGenreEx::SetSubControlsLeft(int value) {
  TKZRGenre::SetSubControlsLeft(value);
  // Comes after the base call so that the gap is applied to the new left edge.
  SetCombosRightGap(0);
}

void TKZRGenreEx::SetCheckBoxVisible(bool value) {
  checkBoxVisible_ = value;
  CheckBox()->setVisible(value);
  label_->setVisible(!value);
}
