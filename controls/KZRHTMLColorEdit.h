#pragma once
// A one-line edit for a colour written as six hexadecimal digits RRGGBB, as in HTML,
// without "#". It works in overwrite mode on its six places, converts to and from an
// integer colour value (red in the low byte), and keeps an optional colour panel painted in
// the colour shown.

#include <QLineEdit>
#include <QPointer>

class TKZRHTMLColorEdit : public QLineEdit {
  Q_OBJECT
 public:
  static constexpr int kDigits = 6;

  explicit TKZRHTMLColorEdit(QWidget* parent = nullptr);

  // The colour text as stored: what is shown, or while the field is empty the last colour
  // it held, so that emptying the field never stores black.
  QString HTMLColor() const { return stored_; }
  // Drops every "#" and keeps the first six characters.
  void SetHTMLColor(const QString& value);
  // Red + green * 256 + blue * 65536, read from the text padded on the left with "0"
  // (the stored text while the field is empty); a character other than 0-9 and A-F counts 0.
  int GetRGBColor() const;
  // Accepts a system colour too (high byte set, the palette entry in the low byte).
  void SetRGBColor(int value);

  QWidget* ColorPanel() const { return colorPanel_; }
  // The panel is not owned; it is painted in the colour shown from now on, and shows no
  // colour of its own while the field is empty.
  void SetColorPanel(QWidget* value);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void TextChanged();
  void UpdatePanel();
  // Overwrites one place with `digit`, or with backspace clears the place before the caret.
  void TypeDigit(QChar digit, bool backspace);

  QPointer<QWidget> colorPanel_;
  QString stored_;
};
