#pragma once
// "Select CD-Audio drive": the small dialog in which the user picks the CD-audio drive when
// the system has more than one optical drive. At most one exists at a time.

#include <QStringList>
#include <optional>

#include "core/ToolBaseFormUnit.h"

class QComboBox;
class QLabel;
class QPushButton;

class TSelectCDToolBaseForm : public TToolBaseForm {
  Q_OBJECT
 public:
  explicit TSelectCDToolBaseForm(QWidget* AOwner = nullptr);
  ~TSelectCDToolBaseForm() override;

  // The one dialog while it exists, else nullptr.
  static TSelectCDToolBaseForm* Instance();

  // Shows the drives (device paths) with the first one selected, modally. The drive chosen
  // with OK; nothing when the dialog was closed otherwise or another one is already open.
  static std::optional<QString> ChooseDrive(QWidget* Owner, const QStringList& Drives);

  QLabel* Label1;
  QComboBox* CDComboBox;
  QPushButton* btnOK;
};
