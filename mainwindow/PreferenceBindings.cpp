/*
 * Stores, for each bound control, a pair of lambdas that copy a value from the settings store to
 * the control and back. The lambdas hold the control pointer and the getter and setter; the store
 * is passed in by LoadAll and SaveAll, which run the pairs in binding order. The controls are not
 * owned, so they must outlive any load or save.
 */
#include "mainwindow/PreferenceBindings.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>

#include "controls/KZRFlatSpinEdit.h"

void TPreferenceBindings::Check(QCheckBox* Box, Getter<bool> Get, Setter<bool> Set) {
  bindings_.append({Box, [=](TRegVantor& s) { Box->setChecked((s.*Get)()); },
                    [=](TRegVantor& s) { (s.*Set)(Box->isChecked()); }});
}

void TPreferenceBindings::Edit(QLineEdit* Edit, Getter<QString> Get, Setter<QString> Set) {
  bindings_.append({Edit, [=](TRegVantor& s) { Edit->setText((s.*Get)()); },
                    [=](TRegVantor& s) { (s.*Set)(Edit->text()); }});
}

void TPreferenceBindings::Index(QComboBox* List, Getter<qint32> Get, Setter<qint32> Set) {
  bindings_.append({List,
                    [=](TRegVantor& s) {
                      // An index outside the list selects nothing, and saving then skips it. With
                      // 7 items a stored 7 shows no choice and is still 7 after OK. The list must
                      // be filled before loading.
                      const qint32 i = (s.*Get)();
                      List->setCurrentIndex(i >= 0 && i < List->count() ? i : -1);
                    },
                    [=](TRegVantor& s) {
                      if (List->currentIndex() >= 0) (s.*Set)(List->currentIndex());
                    }});
}

void TPreferenceBindings::Text(QComboBox* List, Getter<QString> Get, Setter<QString> Set) {
  // A list that can be typed into shows and stores what it holds, listed or not; emptied,
  // it stores the empty text (no drive chosen, for the CD-audio drive).
  bindings_.append({List,
                    [=](TRegVantor& s) {
                      const QString value = (s.*Get)();
                      // Clearing the selection also clears the edit text, so an editable list gets
                      // its text afterwards.
                      List->setCurrentIndex(List->findText(value));
                      if (List->isEditable()) List->setEditText(value);
                    },
                    [=](TRegVantor& s) {
                      if (List->isEditable()) {
                        (s.*Set)(List->currentText().trimmed());
                      } else if (List->currentIndex() >= 0) {
                        (s.*Set)(List->currentText());
                      }
                    }});
}

void TPreferenceBindings::Spin(TKZRFlatSpinEdit* Spin, Getter<qint32> Get, Setter<qint32> Set) {
  bindings_.append({Spin, [=](TRegVantor& s) { Spin->SetValue((s.*Get)()); },
                    [=](TRegVantor& s) { (s.*Set)(Spin->CheckValue(Spin->Value())); }});
}

void TPreferenceBindings::Slider(QSlider* Bar, Getter<qint32> Get, Setter<qint32> Set) {
  bindings_.append({Bar, [=](TRegVantor& s) { Bar->setValue((s.*Get)()); },
                    [=](TRegVantor& s) { (s.*Set)(Bar->value()); }});
}

void TPreferenceBindings::Radio(QButtonGroup* Group, Getter<qint32> Get, Setter<qint32> Set) {
  // A button group is not a widget, so its first button stands for it in Controls(); an empty
  // group gives null.
  QWidget* first = Group->buttons().isEmpty() ? nullptr : Group->buttons().first();
  bindings_.append({first,
                    [=](TRegVantor& s) {
                      const qint32 id = (s.*Get)();
                      if (Group->button(id)) CheckRadio(Group, id);
                    },
                    [=](TRegVantor& s) {
                      if (const int id = CheckedRadio(Group); id != -1) (s.*Set)(id);
                    }});
}

void TPreferenceBindings::LoadAll(TRegVantor& Store) const {
  for (const TBinding& b : bindings_) b.Load(Store);
}

void TPreferenceBindings::SaveAll(TRegVantor& Store) const {
  for (const TBinding& b : bindings_) b.Save(Store);
}

QList<QWidget*> TPreferenceBindings::Controls() const {
  QList<QWidget*> list;
  for (const TBinding& b : bindings_) list << b.Control;
  return list;
}

void MakeOptionalRadioGroup(QButtonGroup* Group) {
  Group->setExclusive(false);
  // Radio buttons exclude their siblings by default, even without an exclusive group, so this is
  // switched off as well. Buttons added to the group later are not covered.
  for (QAbstractButton* b : Group->buttons()) b->setAutoExclusive(false);
  // A click on a checked button of a non-exclusive group would uncheck it; CheckRadio checks it
  // again. Setting buttons from code does not emit idClicked.
  QObject::connect(Group, &QButtonGroup::idClicked, Group, [Group](int id) { CheckRadio(Group, id); });
}

void CheckRadio(QButtonGroup* Group, int Id) {
  // In an exclusive group Qt ignores unchecking the checked button, but checking another one
  // releases it.
  for (QAbstractButton* b : Group->buttons()) b->setChecked(Group->id(b) == Id);
}

int CheckedRadio(const QButtonGroup* Group) {
  for (QAbstractButton* b : Group->buttons())
    if (b->isChecked()) return Group->id(b);
  return -1;
}
