#pragma once
// "Proxy-Server Configuration" of the CDDB wizard: the proxy the look-ups go through and the
// CDDB server they ask, read from and written back to the settings store (the password in
// its protected form). OK writes; Cancel leaves the settings as they were. The next look-up
// reads them.

#include "core/ToolBaseFormUnit.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;

class TCDDBProxyToolBaseForm : public TToolBaseForm {
  Q_OBJECT
 public:
  explicit TCDDBProxyToolBaseForm(QWidget* Owner = nullptr);

  QCheckBox* ProxyCheckBox;
  QLineEdit* PSAdressEdit;
  QSpinBox* PSPortSpin;
  QLineEdit* PSUsernameEdit;
  QLineEdit* PSPasswordEdit;
  QLineEdit* CDDBServerEdit;

 public slots:
  void accept() override;

 private:
  void UpdateProxyControls();
};
