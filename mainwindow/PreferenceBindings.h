#pragma once
// Ties the controls of the preferences dialog to their settings: each binding fills its
// control from the settings store and writes the control back. A control left without a
// choice (no drop-down entry selected, no radio button checked) writes nothing, so the
// stored value stays as it was.

#include <QList>
#include <QString>
#include <functional>

#include "core/RegVantor.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSlider;
class QWidget;
class TKZRFlatSpinEdit;

class TPreferenceBindings {
 public:
  template <class T>
  using Getter = T (TRegVantor::*)();
  template <class T>
  using Setter = void (TRegVantor::*)(const T&);

  void Check(QCheckBox* Box, Getter<bool> Get, Setter<bool> Set);
  void Edit(QLineEdit* Edit, Getter<QString> Get, Setter<QString> Set);
  // The item index is stored.
  void Index(QComboBox* List, Getter<qint32> Get, Setter<qint32> Set);
  // The item's text is stored; a stored text no item has selects none. A list that can be
  // typed into shows and stores any text (an empty one leaves the stored value alone).
  void Text(QComboBox* List, Getter<QString> Get, Setter<QString> Set);
  void Spin(TKZRFlatSpinEdit* Spin, Getter<qint32> Get, Setter<qint32> Set);
  void Slider(QSlider* Bar, Getter<qint32> Get, Setter<qint32> Set);
  // The checked button's id is stored. A stored number no button has leaves the group as
  // the form set it up.
  void Radio(QButtonGroup* Group, Getter<qint32> Get, Setter<qint32> Set);

  void LoadAll(TRegVantor& Store) const;
  void SaveAll(TRegVantor& Store) const;

  // The bound controls, in binding order.
  QList<QWidget*> Controls() const;

 private:
  struct TBinding {
    QWidget* Control;
    std::function<void(TRegVantor&)> Load;
    std::function<void(TRegVantor&)> Save;
  };
  QList<TBinding> bindings_;
};

// Makes the buttons of Group act as radio buttons of which none may be checked: the group
// is not exclusive (so the form can show "no choice"), and a click checks the clicked
// button alone.
void MakeOptionalRadioGroup(QButtonGroup* Group);
// Checks the button with that id alone; no button when none has it.
void CheckRadio(QButtonGroup* Group, int Id);
// The id of the checked button; -1 when none is checked.
int CheckedRadio(const QButtonGroup* Group);
