#pragma once
// Capitalizing a field when the user leaves it. The capitalizer and the word replacer act
// on what the user typed: a field that shows the value it was loaded with (one the user only
// visited, or reverted) is left exactly as it is, so leaving it is no change and nothing is
// written for it. An empty field is left alone too.

class QWidget;
class TCapitalizerObject;

// Field: a TKZRComboBoxEx, a TKZRCombo, a TKZREdit or a TKZRGenre (its genre text); any
// other widget is left alone. The capitalized text is shown as typed, so the field's State
// follows it.
void CapitalizeTypedField(QWidget* Field, TCapitalizerObject& Capitalizer);
