/*
 * Runs a field's text through the capitalizer and puts the result back, trying each supported
 * widget class in turn with qobject_cast. A null Field fails each cast, so nothing happens. The
 * text is replaced only when the widget reports itself edited and the text is not empty.
 */
#include "controls/KZRTypedCapitalizer.h"

#include "controls/KZRCombo.h"
#include "controls/KZRComboBoxEx.h"
#include "controls/KZREdit.h"
#include "controls/KZRGenre.h"
#include "tags/CapitalizerUnit.h"

void CapitalizeTypedField(QWidget* Field, TCapitalizerObject& Capitalizer) {
  if (auto* Combo = qobject_cast<TKZRComboBoxEx*>(Field)) {
    if (Combo->Edited() && !Combo->currentText().isEmpty())
      Combo->ChangeText(Capitalizer.Capitalize(Combo->currentText(), true));
  } else if (auto* Panel = qobject_cast<TKZRCombo*>(Field)) {
    if (Panel->Edited() && !Panel->EditText().isEmpty())
      Panel->SetEditText(Capitalizer.Capitalize(Panel->EditText(), true));
  } else if (auto* Edit = qobject_cast<TKZREdit*>(Field)) {
    if (Edit->Edited() && !Edit->EditText().isEmpty())
      Edit->SetEditText(Capitalizer.Capitalize(Edit->EditText(), true));
  } else if (auto* Genre = qobject_cast<TKZRGenre*>(Field)) {
    const QString Text = Genre->GetGenreText();
    if (Genre->Edited() && !Text.isEmpty()) Genre->SetGenreText(Capitalizer.Capitalize(Text, true));
  }
}
