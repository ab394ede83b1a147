#pragma once
// "Word Properties": one pair of the word replacer (original word and its replacement).
// OK is on only while both are filled in.

#include "core/ToolBaseFormUnit.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TWordPropsToolBaseForm : public TToolBaseForm {
  Q_OBJECT
 public:
  explicit TWordPropsToolBaseForm(QWidget* AOwner = nullptr);

  static constexpr int MaxWordLength = 64;

  QLabel* Label1;
  QLineEdit* OriginalEdit;
  QLabel* Label2;
  QLineEdit* ReplaceEdit;
  QPushButton* OKButton;
  QPushButton* Button2;

 public slots:
  void ExitHandler();
};
