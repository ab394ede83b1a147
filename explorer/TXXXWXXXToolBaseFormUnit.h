#pragma once
// The description/content dialog of the advanced tag editor for user texts and user web
// links. The caller names the tool, fills both fields for an edit and reads them on OK.

#include "core/ToolBaseFormUnit.h"

class QLineEdit;
class QPushButton;

class TTXXXWXXXToolBaseForm : public TToolBaseForm {
  Q_OBJECT
 public:
  explicit TTXXXWXXXToolBaseForm(QWidget* AOwner = nullptr);
  ~TTXXXWXXXToolBaseForm() override;

  QLineEdit* edtDescription;
  QLineEdit* edtContent;
  QPushButton* OKButton;
  QPushButton* CancelButton;
};

// The dialog while its caller holds it; cleared when it is freed.
extern TTXXXWXXXToolBaseForm* TXXXWXXXToolBaseForm;
