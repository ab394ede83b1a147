/*
 * Builds the form for the proxy and CDDB server settings, fills it from the settings store while
 * it is constructed and writes it back in accept(). The check box drives the enabling of the proxy
 * fields and their labels, while the server field stays editable either way, since it applies with
 * or without a proxy. Loading ends with one explicit call of the same update, so the fields start
 * out in line with the check box.
 */
#include "online/CDDBWizardProxyDialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "core/RegVantor.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "controls/NamedWidgets.h"

using NamedWidgets::edit;
using NamedWidgets::named;

TCDDBProxyToolBaseForm::TCDDBProxyToolBaseForm(QWidget* Owner) : TToolBaseForm(Owner) {
  setObjectName(QStringLiteral("CDDBProxyToolBaseForm"));
  setWindowTitle(QStringLiteral("Proxy-Server Configuration"));
  ToolNameLabel->setText(QStringLiteral("Configure your Proxy-Server settings"));
  resize(460, 320);
  auto* Content = new QWidget(this);
  auto* Form = new QFormLayout(Content);
  ProxyCheckBox = named(new QCheckBox(QStringLiteral("Use Proxy-server"), Content), "ProxyCheckBox");
  PSAdressEdit = edit(Content, "PSAdressEdit");
  PSPortSpin = named(new QSpinBox(Content), "PSPortSpin");
  // The range of a 16-bit port number. The spin box clamps what it is given, so a stored 70000
  // would show as 65535.
  PSPortSpin->setRange(0, 65535);
  PSUsernameEdit = edit(Content, "PSUsernameEdit");
  PSPasswordEdit = edit(Content, "PSPasswordEdit");
  PSPasswordEdit->setEchoMode(QLineEdit::Password);
  CDDBServerEdit = edit(Content, "CDDBServerEdit");
  CDDBServerEdit->setPlaceholderText(QStringLiteral("http://host/~cddb/cddb.cgi"));
  Form->addRow(ProxyCheckBox);
  Form->addRow(QStringLiteral("&Address"), PSAdressEdit);
  Form->addRow(QStringLiteral("&Port"), PSPortSpin);
  Form->addRow(QStringLiteral("&Username"), PSUsernameEdit);
  Form->addRow(QStringLiteral("Pa&ssword"), PSPasswordEdit);
  Form->addRow(QStringLiteral("CDDB &Server"), CDDBServerEdit);
  AddToolContent(Content);
  QPushButton* OK = AddBottomButton(QStringLiteral("OKButton"), QStringLiteral("OK"));
  QPushButton* Cancel = AddBottomButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"));
  OK->setDefault(true);
  connect(OK, &QPushButton::clicked, this, &QDialog::accept);
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ProxyCheckBox, &QCheckBox::toggled, this, &TCDDBProxyToolBaseForm::UpdateProxyControls);
  // A store error ends the loading at the value that failed. The dialog still opens, and the
  // fields not yet reached keep the state they were built with.
  try {
    TRegVantor Settings;
    ProxyCheckBox->setChecked(Settings.GetUseProxy());
    PSAdressEdit->setText(Settings.GetProxyAddress());
    PSPortSpin->setValue(Settings.GetProxyPort());
    PSUsernameEdit->setText(Settings.GetProxyUser());
    PSPasswordEdit->setText(Settings.GetProxyPassword());
    CDDBServerEdit->setText(Settings.GetCDDBServer());
  } catch (const platform::RegistryError&) {
  }
  // toggled is emitted only on a change, so a stored "off" on the initially unchecked box emits
  // nothing. Without this call the proxy fields would then stay enabled.
  UpdateProxyControls();
}

void TCDDBProxyToolBaseForm::UpdateProxyControls() {
  const bool On = ProxyCheckBox->isChecked();
  for (QWidget* Field : std::initializer_list<QWidget*>{PSAdressEdit, PSPortSpin, PSUsernameEdit, PSPasswordEdit}) {
    Field->setEnabled(On);
    // The label is found through the layout of the field's parent, so the fields have to stay
    // direct children of the widget that carries the form layout.
    if (auto* Form = qobject_cast<QFormLayout*>(Field->parentWidget()->layout()))
      if (QWidget* Label = Form->labelForField(Field)) Label->setEnabled(On);
  }
}

// The base accept() closes the dialog and is reached only when each setter has returned. A store
// error shows its message and leaves the dialog open, with the entries still in the fields.
void TCDDBProxyToolBaseForm::accept() {
  try {
    TRegVantor Settings;
    Settings.SetUseProxy(ProxyCheckBox->isChecked());
    Settings.SetProxyAddress(PSAdressEdit->text().trimmed());
    Settings.SetProxyPort(PSPortSpin->value());
    // User name and password are stored as typed, because a space at either end can be part of
    // them; address and server are trimmed.
    Settings.SetProxyUser(PSUsernameEdit->text());
    Settings.SetProxyPassword(PSPasswordEdit->text());
    Settings.SetCDDBServer(CDDBServerEdit->text().trimmed());
  } catch (const platform::RegistryError& E) {
    platform::dialogs().MessageDlg(E.message(), platform::MsgType::Error, platform::OK);
    return;
  }
  TToolBaseForm::accept();
}
